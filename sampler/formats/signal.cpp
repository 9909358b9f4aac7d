#include "formats/signal.h"

#include "formats/text.h"

namespace sampler::formats {

bool Imported::add(Signal signal)
{
    if (signalList.size() >= maxSignals) {
        if (!full)
            fail(signal.file, signal.line, "more than " + std::to_string(maxSignals) + " signals; the rest is not read");
        full = true;
        return false;
    }
    signalList.push_back(std::move(signal));
    return true;
}

void Imported::fail(std::string_view file, std::size_t line, std::string message)
{
    if (errors.size() < maxErrors)
        errors.push_back({std::string(file), line, std::move(message)});
    else if (errors.size() == maxErrors)
        errors.push_back({std::string(file), line, "more bad entries from here on are not listed"});
}

std::optional<Durations> timingsOf(const Signal &signal)
{
    if (const auto *scancode = std::get_if<Scancode>(&signal.content))
        return encode(*scancode);
    return std::get<Durations>(signal.content);
}

std::uint32_t carrierOf(const Signal &signal)
{
    if (signal.carrier)
        return *signal.carrier;
    if (const auto *scancode = std::get_if<Scancode>(&signal.content))
        return protocolCarrier(scancode->protocol).value_or(38000);
    return 38000;
}

} // namespace sampler::formats
