#include "formats/broadlink.h"

#include "formats/base64.h"
#include "formats/formats.h"
#include "formats/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sampler::formats {
namespace {

constexpr std::uint8_t infrared = 0x26;
constexpr std::uint32_t trailingGap = 100000; // microseconds behind the last pulse
// The last gap of a learned code, in ticks: its two bytes are the end's.
constexpr std::uint32_t learnedLastGap = 0x0d05;

struct Radio
{
    std::uint8_t type = 0;
    std::string_view band = {};
};
constexpr Radio radios[]{{0xb2, "433 MHz"}, {0xd7, "315 MHz"}};

struct CodeLine
{
    std::string_view name = {};
    std::string_view code = {};
};

// Neither base64 nor hexadecimal has a colon, so a name may hold anything before the last one.
CodeLine splitLine(std::string_view line)
{
    const std::size_t colon = line.rfind(':');
    if (colon == std::string_view::npos)
        return {{}, line};
    return {trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
}

bool isHexCode(std::string_view code)
{
    return code.size() >= 8 && code.size() % 2 == 0
        && std::all_of(code.begin(), code.end(), [](char digit) { return std::isxdigit(static_cast<unsigned char>(digit)); });
}

// The bytes of a code: hexadecimal digits (a base64 code of ours starts "Jg", "sg" or "1w", never with two
// digits and digits only), else base64, its padding optional.
std::optional<std::vector<std::uint8_t>> codeBytes(std::string_view code)
{
    if (isHexCode(code)) {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(code.size() / 2);
        for (std::size_t at = 0; at < code.size(); at += 2)
            bytes.push_back(std::uint8_t(*hexadecimal(code.substr(at, 2))));
        return bytes;
    }
    while (code.ends_with('='))
        code.remove_suffix(1);
    if (code.empty() || code.size() % 4 == 1)
        return std::nullopt;
    std::string padded(code);
    padded.append((4 - padded.size() % 4) % 4, '=');
    return fromBase64(padded);
}

// The durations in ticks, up to the code's end (see the header); `declared` is where the length ends.
Result<std::vector<std::uint32_t>> codeTicks(std::span<const std::uint8_t> bytes, std::size_t declared)
{
    const auto endAt = [bytes](std::size_t at) {
        return at + 2 <= bytes.size() && bytes[at] == 0x0d && bytes[at + 1] == 0x05;
    };
    const bool endInLength = declared >= 6 && endAt(declared - 2);
    std::vector<std::uint32_t> ticks;
    for (std::size_t at = 4; at < bytes.size();) {
        if (at + 2 >= declared && endAt(at))
            break;
        if (at >= declared && std::all_of(bytes.begin() + std::ptrdiff_t(at), bytes.end(), [](std::uint8_t byte) { return byte == 0; }))
            break;
        if (bytes[at] != 0) {
            ticks.push_back(bytes[at++]);
            continue;
        }
        // A two-byte value may take the end's bytes whole (a learned code's last gap), never in part.
        const std::size_t next = at + 3;
        if (next > bytes.size() || (endInLength && at + 2 < declared && next > declared - 2 && next != declared))
            return unreadable("a two-byte duration cut short at byte " + std::to_string(at));
        const std::uint32_t value = std::uint32_t(bytes[at + 1]) << 8 | bytes[at + 2];
        if (value == 0)
            return unreadable("a duration of 0 at byte " + std::to_string(at));
        ticks.push_back(value);
        at = next;
        if (value == learnedLastGap && at >= declared)
            break;
    }
    return ticks;
}

void appendTicks(std::vector<std::uint8_t> &bytes, std::uint32_t microseconds)
{
    const long ticks = std::clamp<long>(std::lround(microseconds / broadlinkTick), 1, 0xffff);
    if (ticks < 0x100)
        bytes.push_back(std::uint8_t(ticks));
    else
        bytes.insert(bytes.end(), {0x00, std::uint8_t(ticks >> 8), std::uint8_t(ticks)});
}

} // namespace

Result<Durations> readBroadlinkCode(std::string_view code)
{
    const std::optional<std::vector<std::uint8_t>> bytes = codeBytes(code);
    if (!bytes)
        return unreadable("not base64");
    if (bytes->size() < 4)
        return unreadable("too short for a Broadlink code (" + std::to_string(bytes->size()) + " bytes)");
    for (const Radio &radio : radios) {
        if ((*bytes)[0] == radio.type)
            return unreadable("a radio code for " + std::string(radio.band) + ", not infrared");
    }
    if ((*bytes)[0] != infrared)
        return unreadable("not an infrared code (type " + hexDigits((*bytes)[0], 2) + ")");
    const std::size_t repeats = (*bytes)[1];
    const std::size_t length = (*bytes)[2] | (*bytes)[3] << 8;
    if (4 + length > bytes->size())
        return unreadable("the length " + std::to_string(length) + " runs past the code (" + std::to_string(bytes->size() - 4)
                          + " bytes follow the header)");
    auto read = codeTicks(*bytes, 4 + length);
    if (auto *failure = std::get_if<Failure>(&read))
        return std::move(*failure);
    const std::vector<std::uint32_t> &ticks = std::get<std::vector<std::uint32_t>>(read);
    TimingsBuilder timings;
    for (std::size_t copy = 0; copy <= repeats; ++copy) {
        for (const std::uint32_t tick : ticks) {
            if (auto failure = timings.add(roundedMicroseconds(double(tick), broadlinkTick)))
                return std::move(*failure);
        }
        // Each copy ends with its gap, a space, so the next copy starts with a pulse.
        if (ticks.size() % 2 != 0 && copy < repeats)
            return unreadable("a repeated code that ends with a pulse");
    }
    return timings.finish();
}

// A length that fits keeps a name line of another format ("signal" is base64 for 0xb2 0x28 0x27 0x6a) from
// passing for a code; a code of a type we do not read still makes its file a file of Broadlink codes.
bool isBroadlinkLine(std::string_view line)
{
    const std::optional<std::vector<std::uint8_t>> bytes = codeBytes(splitLine(line).code);
    if (!bytes || bytes->size() < 4)
        return false;
    const std::size_t length = (*bytes)[2] | (*bytes)[3] << 8;
    return length >= 2 && 4 + length <= bytes->size();
}

Imported readBroadlink(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    while (!imported.full && lines.next(line)) {
        if (line.empty() || line.starts_with('#'))
            continue;
        const CodeLine code = splitLine(line);
        auto durations = readBroadlinkCode(code.code);
        if (auto *failure = std::get_if<Failure>(&durations)) {
            imported.fail(file, lines.number(), std::move(failure->message));
            continue;
        }
        imported.add(Entry{std::string(code.name), std::string(file), lines.number(),
                           Signal{std::get<Durations>(std::move(durations)), std::nullopt, std::nullopt}});
    }
    return imported;
}

std::string writeBroadlink(std::span<const Entry> entries, std::vector<EntryError> &skipped)
{
    std::string out;
    const std::vector<std::string> names = uniqueNames(entries, codeLineName);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        std::vector<std::uint8_t> bytes{infrared, 0, 0, 0};
        for (const std::uint32_t value : timingsOf(entries[index]).value_or(Durations{}))
            appendTicks(bytes, value);
        appendTicks(bytes, trailingGap);
        bytes.insert(bytes.end(), {0x0d, 0x05});
        const std::size_t length = bytes.size() - 4;
        if (length > 0xffff) {
            skipped.push_back({entries[index].file, entries[index].line,
                               "\"" + names[index] + "\": too long for a Broadlink code (" + std::to_string(length) + " bytes)"});
            continue;
        }
        bytes[2] = std::uint8_t(length);
        bytes[3] = std::uint8_t(length >> 8);
        out += names[index] + ": " + toBase64(bytes) + '\n';
    }
    return out;
}

} // namespace sampler::formats
