#include "formats/broadlink.h"

#include "formats/base64.h"
#include "formats/formats.h"
#include "formats/text.h"

#include <algorithm>
#include <cmath>

namespace sampler::formats {
namespace {

constexpr std::uint8_t infrared = 0x26;
constexpr std::uint32_t trailingGap = 100000; // microseconds behind the last pulse

std::string_view codePart(std::string_view line)
{
    const std::optional<Named> named = namePrefix(line);
    return named ? named->rest : line;
}

Result<Durations> readCode(std::string_view code)
{
    const std::optional<std::vector<std::uint8_t>> bytes = fromBase64(code);
    if (!bytes)
        return unreadable("not base64");
    if (bytes->size() < 4 || (*bytes)[0] != infrared)
        return unreadable(bytes->empty() ? "no bytes" : "not an infrared code (type " + hexDigits((*bytes)[0], 2) + ")");
    const std::size_t repeats = (*bytes)[1];
    const std::size_t length = (*bytes)[2] | (*bytes)[3] << 8;
    const std::size_t end = 4 + length;
    if (length < 2 || end > bytes->size() || (*bytes)[end - 2] != 0x0d || (*bytes)[end - 1] != 0x05)
        return unreadable("the length " + std::to_string(length) + " does not end at the closing 0x0d 0x05 ("
                          + std::to_string(bytes->size() - 4) + " bytes follow the header)");
    std::vector<std::uint64_t> ticks;
    for (std::size_t at = 4; at < end - 2; ++at) {
        std::uint64_t value = (*bytes)[at];
        if (value == 0) {
            if (at + 2 >= end - 2)
                return unreadable("a two-byte duration cut short at byte " + std::to_string(at));
            value = std::uint64_t((*bytes)[at + 1]) << 8 | (*bytes)[at + 2];
            at += 2;
        }
        ticks.push_back(value);
    }
    TimingsBuilder timings;
    for (std::size_t copy = 0; copy <= repeats; ++copy) {
        for (const std::uint64_t tick : ticks) {
            if (auto failure = timings.add(roundedMicroseconds(double(tick), broadlinkTick)))
                return std::move(*failure);
        }
        // Each copy ends with its gap, a space, so the next copy starts with a pulse.
        if (ticks.size() % 2 != 0 && copy < repeats)
            return unreadable("a repeated code that ends with a pulse");
    }
    return timings.finish();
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

bool isBroadlinkLine(std::string_view line)
{
    const std::optional<std::vector<std::uint8_t>> bytes = fromBase64(codePart(line));
    return bytes && !bytes->empty() && (*bytes)[0] == infrared;
}

Imported readBroadlink(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    while (!imported.full && lines.next(line)) {
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::optional<Named> named = namePrefix(line);
        auto durations = readCode(named ? named->rest : line);
        if (auto *failure = std::get_if<Failure>(&durations)) {
            imported.fail(file, lines.number(), std::move(failure->message));
            continue;
        }
        imported.add(Entry{std::string(named ? named->name : ""), std::string(file), lines.number(),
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
