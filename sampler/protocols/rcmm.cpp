// RC-MM: a header, then 2 bits at a time, most significant first, each pair a short pulse and a space of
// one of four lengths, then a closing pulse; 12, 24 or 32 bits, which are Linux's scancode as they stand.
// The four lengths lie only a sixth of a millisecond apart, so a pair is read from the start of its
// pulse to the start of the next: a receiver that lengthens pulses shortens the spaces behind them alike,
// and the sum stays.

#include "frames.h"

#include <cmath>

namespace sampler {
namespace {

// Units of 1/36 ms, 6 periods of the 36 kHz carrier.
constexpr double unit = 1000.0 / 36;
constexpr std::uint32_t headerPulse = 417;  // 15 units
constexpr std::uint32_t headerSpace = 278;  // 10 units
constexpr std::uint32_t pulse = 167;        // 6 units
// A pair's pulse and space together: 16, 22, 28 or 34 units.
constexpr double pairUnits = 16;
constexpr double stepUnits = 6;
// A pair's sum may lie this many steps off its length, a little below the half that divides two.
constexpr double slack = 0.4;
constexpr unsigned headerPercent = 40;
// Longer than any space within a frame.
constexpr std::uint32_t minimumGap = 2000;

} // namespace

std::optional<Frame> decodeRcMmFrame(Timings timings, std::size_t at, bool)
{
    if (at + 1 >= timings.size() || !near(timings[at], headerPulse, headerPercent)
        || !near(timings[at + 1], headerSpace, headerPercent))
        return std::nullopt;
    std::uint32_t bits = 0;
    unsigned count = 0;
    std::size_t next = at + 2;
    for (; next + 1 < timings.size() && timings[next + 1] < minimumGap; next += 2) {
        if (count == 32 || timings[next] > 2 * pulse)
            return std::nullopt;
        const double steps = ((timings[next] + timings[next + 1]) / unit - pairUnits) / stepUnits;
        const double symbol = std::round(steps);
        if (symbol < 0 || symbol > 3 || std::abs(steps - symbol) > slack)
            return std::nullopt;
        bits = bits << 2 | std::uint32_t(symbol);
        count += 2;
    }
    if (next >= timings.size() || timings[next] > 2 * pulse || !endsFrame(timings, next + 1, minimumGap))
        return std::nullopt;
    switch (count) {
    case 12:
        return Frame{Scancode{"rc_mm_12", bits}, next + 1, std::nullopt};
    case 24:
        return Frame{Scancode{"rc_mm_24", bits}, next + 1, std::nullopt};
    case 32:
        return Frame{Scancode{"rc_mm_32", bits}, next + 1, std::nullopt};
    default:
        return std::nullopt;
    }
}

namespace {

Durations frame(std::uint32_t code, unsigned count)
{
    Durations timings{headerPulse, headerSpace};
    for (unsigned shift = count; shift >= 2; shift -= 2) {
        const std::uint32_t symbol = (code >> (shift - 2)) & 3;
        const auto pair = std::uint32_t(std::lround((pairUnits + stepUnits * symbol) * unit));
        timings.insert(timings.end(), {pulse, pair - pulse});
    }
    timings.push_back(pulse);
    return timings;
}

} // namespace

std::optional<Durations> encodeRcMm12(std::uint32_t code)
{
    return frame(code, 12);
}

std::optional<Durations> encodeRcMm24(std::uint32_t code)
{
    return frame(code, 24);
}

std::optional<Durations> encodeRcMm32(std::uint32_t code)
{
    return frame(code, 32);
}

} // namespace sampler
