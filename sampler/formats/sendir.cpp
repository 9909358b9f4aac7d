#include "formats/sendir.h"

#include "formats/formats.h"
#include "formats/text.h"

#include <algorithm>
#include <cmath>

namespace sampler::formats {
namespace {

constexpr std::uint32_t trailingGap = 100000; // microseconds behind the last pulse

std::string_view codePart(std::string_view line)
{
    const std::optional<Named> named = namePrefix(line);
    return named && !named->name.starts_with("sendir") ? named->rest : line;
}

Result<Entry> readCode(std::string_view code)
{
    const std::vector<std::string_view> parts = fields(code, ',');
    if (parts.size() < 8)
        return unreadable("a sendir line needs at least 8 fields, this has " + std::to_string(parts.size()));
    const std::optional<std::uint32_t> frequency = decimal(parts[3], maxCarrier);
    if (!frequency || *frequency == 0)
        return unreadable("frequency \"" + std::string(parts[3].substr(0, 20)) + "\" is not from 1 to "
                          + std::to_string(maxCarrier) + " Hz");
    if (!decimal(parts[4]) || !decimal(parts[5]))
        return unreadable("the repeat count and the offset must be numbers");
    const std::size_t count = parts.size() - 6;
    if (count % 2 != 0)
        return unreadable(std::to_string(count) + " on and off times: they come in pairs");
    const double period = 1e6 / *frequency;
    TimingsBuilder timings;
    for (std::size_t at = 6; at < parts.size(); ++at) {
        const std::optional<std::uint32_t> periods = decimal(parts[at]);
        if (!periods)
            return unreadable("\"" + std::string(parts[at].substr(0, 20)) + "\" is not a count of periods");
        if (auto failure = timings.add(roundedMicroseconds(*periods, period)))
            return std::move(*failure);
    }
    auto durations = timings.finish();
    if (auto *failure = std::get_if<Failure>(&durations))
        return std::move(*failure);
    return Entry{{}, {}, 0, Signal{std::get<Durations>(std::move(durations)), *frequency, std::nullopt}};
}

} // namespace

bool isSendirLine(std::string_view line)
{
    return codePart(line).starts_with("sendir,");
}

Imported readSendir(std::string_view text, std::string_view file)
{
    Imported imported;
    Lines lines(text);
    std::string_view line;
    std::string_view name;
    while (!imported.full && lines.next(line)) {
        if (line.empty()) {
            name = {};
            continue;
        }
        if (!isSendirLine(line)) {
            name = line.starts_with('#') ? name : line;
            continue;
        }
        const std::optional<Named> named = namePrefix(line);
        const bool prefixed = named && !named->name.starts_with("sendir");
        auto read = readCode(codePart(line));
        if (auto *failure = std::get_if<Failure>(&read)) {
            imported.fail(file, lines.number(), std::move(failure->message));
        } else {
            Entry &entry = std::get<Entry>(read);
            entry.name = std::string(prefixed ? named->name : name);
            entry.file = std::string(file);
            entry.line = lines.number();
            imported.add(std::move(entry));
        }
        name = {};
    }
    return imported;
}

std::string writeSendir(std::span<const Entry> entries)
{
    std::string out;
    const std::vector<std::string> names = uniqueNames(entries, codeLineName);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries[index];
        const std::uint32_t carrier = carrierOf(entry);
        Durations timings = timingsOf(entry).value_or(Durations{});
        timings.push_back(trailingGap);
        out += names[index] + "\nsendir,1:1,1," + std::to_string(carrier) + ",1,1";
        // A count as long as a reader takes: at most 65535, and no more than maxDuration.
        const long most = std::min<long>(65535, long(maxDuration * (carrier / 1e6)));
        for (const std::uint32_t value : timings)
            out += ',' + std::to_string(std::clamp<long>(std::lround(value * (carrier / 1e6)), 1, most));
        out += '\n';
    }
    return out;
}

} // namespace sampler::formats
