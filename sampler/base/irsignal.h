#pragma once

// The one type of signal that every room passes on: a recorded sample, a received signal, an imported one.
// Not "signal.h": this folder is on every room's include path, where that name would pass for the C
// library's <signal.h>.

#include <cstdint>
#include <optional>
#include <vector>

namespace sampler {

// Durations in microseconds, alternating pulse and space, starting with a pulse.
using Durations = std::vector<std::uint32_t>;

// An infrared signal: durations in microseconds alternating pulse and space from a pulse, the carrier
// and the duty cycle where known.
struct Signal
{
    Durations durations;
    std::optional<std::uint32_t> carrier; // Hz
    std::optional<double> dutyCycle;      // of the carrier, from 0 to 1
    friend bool operator==(const Signal &, const Signal &) = default;
};

} // namespace sampler
