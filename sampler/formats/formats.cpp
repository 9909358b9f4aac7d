#include "formats/formats.h"

#include "formats/broadlink.h"
#include "formats/broadlinkjson.h"
#include "formats/flipper.h"
#include "formats/irdb.h"
#include "formats/lircd.h"
#include "formats/mode2.h"
#include "formats/pronto.h"
#include "formats/sendir.h"
#include "formats/text.h"

#include <array>

namespace sampler::formats {
namespace {

constexpr std::array<std::string_view, 7> formatNames{"flipper", "pronto", "lircd", "broadlink", "sendir", "mode2",
                                                     "irdb"};

// Name lines before the first code that detection looks past.
constexpr std::size_t maxLeadingNames = 20;

} // namespace

std::string_view formatName(Format format)
{
    return formatNames[std::size_t(format)];
}

std::optional<Format> exportFormat(std::string_view name)
{
    for (std::size_t index = 0; index < formatNames.size(); ++index) {
        if (formatNames[index] == name && Format(index) != Format::mode2 && Format(index) != Format::irdb)
            return Format(index);
    }
    return std::nullopt;
}

namespace {

// Editors on other systems may start a UTF-8 file with a byte-order mark: it is no part of the first line.
std::string_view withoutByteOrderMark(std::string_view text)
{
    return text.starts_with("\xef\xbb\xbf") ? text.substr(3) : text;
}

} // namespace

std::optional<Format> lineFormat(std::string_view line)
{
    if (trimmed(line).empty())
        return std::nullopt;
    if (isLircdLine(trimmed(line.substr(0, line.find('#')))))
        return Format::lircd;
    if (isProntoLine(line) || (namePrefix(line) && isProntoLine(namePrefix(line)->rest)))
        return Format::pronto;
    if (isSendirLine(line))
        return Format::sendir;
    if (isBroadlinkLine(line) || looksLikeJson(line))
        return Format::broadlink;
    if (isMode2Line(line))
        return Format::mode2;
    if (isIrdbLine(line))
        return Format::irdb;
    return std::nullopt;
}

std::optional<Format> detectFormat(std::string_view text)
{
    text = withoutByteOrderMark(text.substr(0, maxImportBytes));
    if (looksLikeFlipper(text))
        return Format::flipper;
    if (looksLikeJson(text))
        return Format::broadlink;
    Lines lines(text);
    std::string_view line;
    for (std::size_t names = 0; lines.next(line) && names <= maxLeadingNames;) {
        if (const std::optional<Format> format = lineFormat(line))
            return format;
        if (!line.empty() && !line.starts_with('#'))
            ++names;
    }
    return std::nullopt;
}

namespace {

Imported read(Format format, std::string_view text, std::string_view file)
{
    switch (format) {
    case Format::flipper:
        return readFlipper(text, file);
    case Format::pronto:
        return readPronto(text, file);
    case Format::lircd:
        return readLircd(text, file);
    case Format::broadlink:
        return looksLikeJson(text) ? readBroadlinkJson(text, file) : readBroadlink(text, file);
    case Format::sendir:
        return readSendir(text, file);
    case Format::mode2:
        return readMode2(text, file);
    case Format::irdb:
        return readIrdb(text, file);
    }
    return {};
}

} // namespace

Imported importSignals(std::string_view text, std::string_view file)
{
    if (text.size() > maxImportBytes) {
        Imported imported;
        imported.fail(file, 1, "larger than " + std::to_string(maxImportBytes / 1024 / 1024) + " MB: not read");
        return imported;
    }
    text = withoutByteOrderMark(text);
    const std::optional<Format> format = detectFormat(text);
    if (!format) {
        Imported imported;
        if (const auto filetype = otherFiletype(text))
            imported.fail(file, filetype->first, "\"Filetype: " + std::string(filetype->second.substr(0, 40))
                                                     + "\" is another tool's file, not Flipper's IR signals or library "
                                                       "file: not a format we read");
        else
            imported.fail(file, 1, "not a file of a format we read (Flipper .ir, Pronto hex, lircd.conf, Broadlink, "
                                   "GlobalCache sendir, irdb CSV, ir-ctl or mode2 text)");
        return imported;
    }
    return read(*format, text, file);
}

Exported exportSignals(Format format, std::span<const Entry> entries)
{
    Exported exported;
    std::vector<Entry> writable;
    for (const Entry &entry : entries) {
        if (timingsOf(entry))
            writable.push_back(entry);
        else
            exported.skipped.push_back({entry.file, entry.line, "\"" + entry.name + "\": "
                                        + scancodeText(std::get<Scancode>(entry.content)) + " cannot be sent"});
    }
    switch (format) {
    case Format::flipper:
        exported.text = writeFlipper(writable);
        break;
    case Format::pronto:
        exported.text = writePronto(writable);
        break;
    case Format::lircd:
        exported.text = writeLircd(writable);
        break;
    case Format::broadlink:
        exported.text = writeBroadlink(writable, exported.skipped);
        break;
    case Format::sendir:
        exported.text = writeSendir(writable);
        break;
    case Format::mode2:
    case Format::irdb:
        break;
    }
    return exported;
}

} // namespace sampler::formats
