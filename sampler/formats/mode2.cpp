#include "formats/mode2.h"

#include "formats/text.h"

namespace sampler::formats {
namespace {

struct Value
{
    bool pulse;
    std::uint32_t microseconds;
};

// The values of one line, or why it is none of the forms.
Result<std::vector<Value>> lineValues(std::string_view line, std::optional<std::uint32_t> &carrier)
{
    const std::vector<std::string_view> found = words(line);
    if (found.size() == 2 && (found[0] == "pulse" || found[0] == "space" || found[0] == "timeout" || found[0] == "carrier")) {
        const std::optional<std::uint32_t> value = decimal(found[1], found[0] == "carrier" ? maxCarrier : maxDuration);
        if (!value || *value == 0)
            return unreadable(std::string(found[0]) + " \"" + std::string(found[1].substr(0, 20)) + "\" is out of range");
        if (found[0] == "carrier") {
            carrier = *value;
            return std::vector<Value>{};
        }
        return std::vector<Value>{{found[0] == "pulse", *value}};
    }
    std::vector<Value> values;
    for (const std::string_view word : found) {
        const std::optional<std::uint32_t> value = word.size() > 1 ? decimal(word.substr(1), maxDuration) : std::nullopt;
        if ((word[0] != '+' && word[0] != '-') || !value || *value == 0)
            return unreadable("\"" + std::string(word.substr(0, 20)) + "\" is neither pulse, space, +N nor -N");
        values.push_back({word[0] == '+', *value});
    }
    return values;
}

struct Collecting
{
    std::size_t line = 0;
    std::optional<std::uint32_t> carrier;
    Durations durations;
    bool lastPulse = false;
    bool bad = false; // named already; the rest of the signal is skipped
};

void finish(Collecting &collecting, std::string_view file, Imported &imported)
{
    if (!collecting.bad && !collecting.durations.empty()) {
        if (!collecting.lastPulse)
            collecting.durations.pop_back();
        imported.add({{}, std::string(file), collecting.line,
                      Signal{std::move(collecting.durations), collecting.carrier, std::nullopt}});
    }
    collecting = {};
}

} // namespace

bool isMode2Line(std::string_view line)
{
    if (words(line).empty())
        return false;
    std::optional<std::uint32_t> carrier;
    return std::holds_alternative<std::vector<Value>>(lineValues(line, carrier));
}

Imported readMode2(std::string_view content, std::string_view file)
{
    Imported imported;
    Lines lines(content);
    std::string_view line;
    Collecting collecting;
    while (!imported.full && lines.next(line)) {
        if (line.empty()) {
            finish(collecting, file, imported);
            continue;
        }
        if (line.starts_with('#') || line.starts_with("//") || collecting.bad)
            continue;
        if (collecting.line == 0)
            collecting.line = lines.number();
        const auto read = lineValues(line, collecting.carrier);
        if (const auto *failure = std::get_if<Failure>(&read)) {
            imported.fail(file, lines.number(), failure->message);
            // A stray line between signals, such as a note of the program that wrote them, spoils none.
            collecting.bad = !collecting.durations.empty();
            if (!collecting.bad)
                collecting.line = 0;
            continue;
        }
        // The receiver's word that the signal is over, as LIRC's mode2 and the kernel's readers write it.
        if (words(line)[0] == "timeout") {
            finish(collecting, file, imported);
            continue;
        }
        for (const Value &value : std::get<std::vector<Value>>(read)) {
            Durations &durations = collecting.durations;
            if (durations.empty() && !value.pulse)
                continue;
            if (!durations.empty() && value.pulse == collecting.lastPulse) {
                durations.back() = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(durations.back()) + value.microseconds, maxDuration));
            } else if (durations.size() >= maxValues) {
                imported.fail(file, lines.number(), "more than " + std::to_string(maxValues) + " values");
                collecting.bad = true;
                break;
            } else {
                durations.push_back(value.microseconds);
            }
            collecting.lastPulse = value.pulse;
        }
    }
    finish(collecting, file, imported);
    return imported;
}

} // namespace sampler::formats
