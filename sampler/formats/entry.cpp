#include "formats/entry.h"

#include "formats/text.h"

namespace sampler::formats {

bool Imported::add(Entry entry)
{
    const auto *signal = std::get_if<Signal>(&entry.content);
    const std::size_t signalValues = signal ? signal->durations.size() : 0;
    if (entries.size() >= maxSignals || values + signalValues > maxImportValues) {
        if (!full)
            fail(entry.file, entry.line,
                 entries.size() >= maxSignals
                     ? "more than " + std::to_string(maxSignals) + " signals; the rest is not read"
                     : "more than " + std::to_string(maxImportValues) + " pulses and spaces in all; the rest is not read");
        full = true;
        return false;
    }
    values += signalValues;
    entries.push_back(std::move(entry));
    return true;
}

void Imported::fail(std::string_view file, std::size_t line, std::string message, std::size_t count)
{
    if (errors.size() < maxErrors)
        errors.push_back({std::string(file), line, std::move(message), count});
    else if (errors.size() == maxErrors)
        errors.push_back({std::string(file), line, "more bad entries from here on are not listed", count});
    else
        errors.back().signalCount += count;
}

std::optional<Durations> timingsOf(const Entry &entry)
{
    if (const auto *scancode = std::get_if<Scancode>(&entry.content))
        return encode(*scancode);
    return std::get<Signal>(entry.content).durations;
}

std::uint32_t carrierOf(const Entry &entry)
{
    if (const auto *scancode = std::get_if<Scancode>(&entry.content))
        return protocolCarrier(scancode->protocol).value_or(38000);
    return std::get<Signal>(entry.content).carrier.value_or(38000);
}

} // namespace sampler::formats
