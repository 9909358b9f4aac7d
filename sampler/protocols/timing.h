#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sampler {

// Durations in microseconds, alternating pulse and space, starting with a pulse.
using Timings = std::span<const std::uint32_t>;

// Whether `value` lies within `percent` per cent of `expected`.
constexpr bool near(std::uint32_t value, std::uint32_t expected, unsigned percent)
{
    const std::uint64_t difference = value > expected ? value - expected : expected - value;
    return difference * 100 <= std::uint64_t(expected) * percent;
}

// Whether `value` lies between `low` and `high` units, both included, counted in tenths of a unit.
constexpr bool withinUnits(std::uint32_t value, std::uint32_t unit, unsigned lowTenths, unsigned highTenths)
{
    const std::uint64_t tenths = std::uint64_t(value) * 10;
    return tenths >= std::uint64_t(unit) * lowTenths && tenths <= std::uint64_t(unit) * highTenths;
}

// Whether a frame whose last value lies before `end` is followed by the end of the signal or by a
// silence of at least `minimum`, rather than by more of itself.
constexpr bool endsFrame(Timings timings, std::size_t end, std::uint32_t minimum)
{
    return end >= timings.size() || timings[end] >= minimum;
}

} // namespace sampler
