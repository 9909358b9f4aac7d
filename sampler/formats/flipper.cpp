#include "formats/flipper.h"

#include "formats/text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sampler::formats {
namespace {

constexpr std::string_view signalsFile = "Filetype: IR signals file";
constexpr std::string_view libraryFile = "Filetype: IR library file";

// "04 00 00 00": four bytes, least significant first.
std::optional<std::uint32_t> fourBytes(std::string_view text)
{
    const std::vector<std::string_view> bytes = words(text);
    if (bytes.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index) {
        const std::optional<std::uint32_t> byte = hexadecimal(bytes[index], 0xff);
        if (!byte || bytes[index].size() != 2)
            return std::nullopt;
        value |= *byte << (8 * index);
    }
    return value;
}

std::string fourBytesText(std::uint32_t value)
{
    std::string text;
    for (unsigned index = 0; index < 4; ++index)
        text += hexDigits((value >> (8 * index)) & 0xff, 2) + (index < 3 ? " " : "");
    return text;
}

// An entry's fields as the file gives them.
struct Fields
{
    std::size_t line = 0;
    std::string_view name, type, protocol, address, command, frequency, dutyCycle, data;
    std::size_t addressLine = 0, commandLine = 0;
};

// What is wrong with the address or the command, by its key and line.
std::optional<Failure> badBytes(std::string_view key, std::string_view value, std::size_t line)
{
    if (fourBytes(value))
        return std::nullopt;
    if (line == 0)
        return unreadable("a parsed entry needs a line \"" + std::string(key) + ": \" with 4 hexadecimal bytes");
    return unreadable(std::string(key) + " \"" + std::string(value.substr(0, 20)) + "\" on line " + std::to_string(line)
                      + " is not 4 hexadecimal bytes, such as 08 00 00 00");
}

// A fraction above 0 and below 1, as "0.33" or "0.330000"; nothing for any other text, as the carrier
// then goes at the device's own duty cycle.
std::optional<double> dutyCycle(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0 && value < 1))
        return std::nullopt;
    return value;
}

Result<Entry> readEntry(const Fields &fields, std::string_view file)
{
    Entry entry{std::string(fields.name), std::string(file), fields.line, Signal{}};
    if (fields.type == "parsed") {
        if (fields.protocol.empty())
            return unreadable("a parsed entry needs a line \"protocol: \"");
        if (auto failure = badBytes("address", fields.address, fields.addressLine))
            return std::move(*failure);
        if (auto failure = badBytes("command", fields.command, fields.commandLine))
            return std::move(*failure);
        auto scancode = fromFlipper({std::string(fields.protocol), *fourBytes(fields.address), *fourBytes(fields.command)});
        if (auto *failure = std::get_if<Failure>(&scancode))
            return std::move(*failure);
        entry.content = std::get<Scancode>(scancode);
        return entry;
    }
    if (fields.type == "raw") {
        const std::optional<std::uint32_t> frequency = decimal(fields.frequency, maxCarrier);
        if (!frequency || *frequency == 0)
            return unreadable("a raw entry needs a frequency from 1 to " + std::to_string(maxCarrier) + " Hz");
        TimingsBuilder timings;
        for (const std::string_view word : words(fields.data)) {
            const std::optional<std::uint32_t> value = decimal(word);
            if (!value)
                return unreadable("data: \"" + std::string(word.substr(0, 20)) + "\" is not a number");
            if (auto failure = timings.add(*value))
                return unreadable("data: " + failure->message);
        }
        auto durations = timings.finish();
        if (auto *failure = std::get_if<Failure>(&durations))
            return unreadable("data: " + failure->message);
        entry.content = Signal{std::get<Durations>(std::move(durations)), *frequency, dutyCycle(fields.dutyCycle)};
        return entry;
    }
    return unreadable("type \"" + std::string(fields.type.substr(0, 20)) + "\" is neither parsed nor raw");
}

void finishEntry(const Fields &fields, std::string_view file, Imported &imported)
{
    auto entry = readEntry(fields, file);
    if (auto *failure = std::get_if<Failure>(&entry))
        imported.fail(file, fields.line, "\"" + std::string(fields.name.substr(0, 40)) + "\": " + failure->message);
    else
        imported.add(std::get<Entry>(std::move(entry)));
}

} // namespace

bool looksLikeFlipper(std::string_view text)
{
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && (line.empty() || line.starts_with('#'))) {
    }
    return line == signalsFile || line == libraryFile;
}

std::optional<std::pair<std::size_t, std::string_view>> otherFiletype(std::string_view text)
{
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && (line.empty() || line.starts_with('#'))) {
    }
    if (!line.starts_with("Filetype:") || line == signalsFile || line == libraryFile)
        return std::nullopt;
    return std::pair{lines.number(), trimmed(line.substr(9))};
}

Imported readFlipper(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    bool versionSeen = false;
    std::optional<Fields> entry;
    while (lines.next(line)) {
        if (line.empty() || line.starts_with('#') || line == signalsFile || line == libraryFile)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            imported.fail(file, lines.number(), "a line that is not \"key: value\"");
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (key == "Version") {
            if (value != "1") {
                imported.fail(file, lines.number(), "version " + std::string(value.substr(0, 20)) + " is not 1");
                return imported;
            }
            versionSeen = true;
            continue;
        }
        if (key == "name") {
            if (entry)
                finishEntry(*entry, file, imported);
            if (imported.full)
                return imported;
            entry.emplace();
            entry->line = lines.number();
            entry->name = value;
            continue;
        }
        if (!entry) {
            imported.fail(file, lines.number(), "\"" + std::string(key.substr(0, 20)) + "\" before the first name");
            continue;
        }
        std::string_view Fields::*field = nullptr;
        if (key == "type")
            field = &Fields::type;
        else if (key == "protocol")
            field = &Fields::protocol;
        else if (key == "address")
            field = &Fields::address;
        else if (key == "command")
            field = &Fields::command;
        else if (key == "frequency")
            field = &Fields::frequency;
        else if (key == "duty_cycle")
            field = &Fields::dutyCycle;
        else if (key == "data")
            field = &Fields::data;
        if (field)
            (*entry).*field = value;
        if (key == "address")
            entry->addressLine = lines.number();
        if (key == "command")
            entry->commandLine = lines.number();
    }
    if (!versionSeen) {
        // Flipper's own firmware refuses such a file: what its entries would mean is not known.
        Imported refused;
        refused.fail(file, 1, "no \"Version: 1\" line; the file is not read");
        return refused;
    }
    if (entry)
        finishEntry(*entry, file, imported);
    return imported;
}

// The protocols' table holds what Flipper's names and fields mean.
Result<Scancode> fromFlipper(const FlipperCode &code)
{
    if (!foreignNameKnown("flipper", code.protocol)) {
        return unreadable("protocol \"" + code.protocol.substr(0, 20) + "\" cannot be sent here");
    }
    const std::optional<Scancode> scancode =
        fromForeign("flipper", {code.protocol, {{"address", code.address}, {"command", code.command}}});
    if (!scancode)
        return unreadable("address or command too large for " + code.protocol);
    return *scancode;
}

std::optional<FlipperCode> toFlipper(const Scancode &scancode)
{
    const std::optional<ForeignCode> code = toForeign("flipper", scancode);
    if (!code)
        return std::nullopt;
    FlipperCode flipper{code->name, 0, 0};
    for (const auto &[name, value] : code->fields)
        (name == "address" ? flipper.address : flipper.command) = std::uint32_t(value);
    return flipper;
}

namespace {

// A name is the rest of its line, blanks inside it kept: only what would break the line goes.
std::string lineName(std::string_view name)
{
    std::string text(trimmed(name));
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; }, '_');
    return text;
}

} // namespace

std::string writeFlipper(std::span<const Entry> entries)
{
    std::string out = std::string(signalsFile) + "\nVersion: 1\n";
    const std::vector<std::string> names = uniqueNames(entries, lineName);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        out += "# \nname: " + names[index] + '\n';
        if (const auto *scancode = std::get_if<Scancode>(&entry.content)) {
            if (const std::optional<FlipperCode> code = toFlipper(*scancode)) {
                out += "type: parsed\nprotocol: " + code->protocol + "\naddress: " + fourBytesText(code->address)
                    + "\ncommand: " + fourBytesText(code->command) + '\n';
                continue;
            }
        }
        const auto *signal = std::get_if<Signal>(&entry.content);
        const double duty = signal && signal->dutyCycle ? *signal->dutyCycle : 0.33;
        out += "type: raw\nfrequency: " + std::to_string(carrierOf(entry)) + "\nduty_cycle: " + std::to_string(duty)
            + "\ndata:";
        for (const std::uint32_t value : timingsOf(entry).value_or(Durations{}))
            out += ' ' + std::to_string(value);
        out += '\n';
    }
    return out;
}

} // namespace sampler::formats
