// RC-5 and RC-6 mode 0: Manchester codes. Every bit is two halves of opposite level, most significant bit
// first; next to each other, halves of one level make a single pulse or space of two or three units.

#include "frames.h"

namespace sampler {
namespace {

// The units are 32 and 16 periods of a 36 kHz carrier.
constexpr unsigned rc5Bits = 14;
constexpr double rc5Unit = 8000.0 / 9;

constexpr double rc6Unit = 4000.0 / 9;
constexpr std::uint32_t rc6LeaderPulse = 2667;
constexpr std::uint32_t rc6LeaderSpace = 889;
// The leader is long, so its errors are too.
constexpr unsigned leaderPercent = 30;
// Start bit, three mode bits, the trailer bit of double width, 16 bits of address and command.
constexpr unsigned rc6Units = 2 + 3 * 2 + 4 + 16 * 2;

// Longer than any pulse or space within a frame.
constexpr unsigned minimumGapUnits = 4;

// A frame's levels, unit by unit: bit i set for a pulse.
struct Levels
{
    std::uint64_t pulses = 0;
    std::size_t end = 0; // the first value behind the frame
};

// A value's length in whole units: n units from n - 0.6 to n + 0.4, the longest that a frame holds up to
// a quarter more. Timing errors grow with a value's length, so a long value may fall further short; this
// keeps RC-6's two and three units apart under errors of up to a fifth of a value. 0 for no such length.
unsigned unitsOf(std::uint32_t value, double unit, unsigned longest)
{
    const double units = value / unit;
    if (units < longest + 0.4)
        return unsigned(units + 0.6);
    return units <= longest * 1.25 ? longest : 0;
}

// The levels of a frame of `length` units whose first pulse is at `at`, behind `hiddenSpace` units of
// space that the silence before the frame swallows. The frame's last space, if it ends in one, runs into
// the silence behind it.
std::optional<Levels> expand(Timings timings, std::size_t at, double unit, unsigned longest,
                             unsigned hiddenSpace, unsigned length)
{
    Levels levels;
    unsigned filled = hiddenSpace;
    for (std::size_t next = at;; ++next) {
        const bool pulse = (next - at) % 2 == 0;
        const unsigned rest = length - filled;
        if (next == timings.size()) {
            if (pulse || rest > longest)
                return std::nullopt;
            levels.end = next;
            return levels;
        }
        const unsigned units = unitsOf(timings[next], unit, longest);
        if (!pulse) {
            if (units != 0 && units < rest) {
                filled += units;
                continue;
            }
            if (rest > longest || timings[next] < (rest + minimumGapUnits) * unit)
                return std::nullopt;
            levels.end = next;
            return levels;
        }
        if (units == 0 || units > rest)
            return std::nullopt;
        levels.pulses |= ((std::uint64_t(1) << units) - 1) << filled;
        filled += units;
        if (filled == length) {
            if (!endsFrame(timings, next + 1, std::uint32_t(minimumGapUnits * unit)))
                return std::nullopt;
            levels.end = next + 1;
            return levels;
        }
    }
}

// The bit of `width` units at `position`: true when its first half is a pulse, nothing when its halves
// are not of opposite levels.
std::optional<bool> pulseFirst(std::uint64_t pulses, unsigned position, unsigned width)
{
    const std::uint64_t half = (std::uint64_t(1) << width) - 1;
    const std::uint64_t first = (pulses >> position) & half, second = (pulses >> (position + width)) & half;
    if (first == half && second == 0)
        return true;
    if (first == 0 && second == half)
        return false;
    return std::nullopt;
}

// Pulses and spaces from levels: leading spaces fall into the silence before, trailing ones after.
void appendLevels(Durations &timings, std::uint64_t pulses, unsigned length, double unit)
{
    for (unsigned position = 0; position < length;) {
        const bool pulse = (pulses >> position) & 1;
        unsigned run = 1;
        while (position + run < length && bool((pulses >> (position + run)) & 1) == pulse)
            ++run;
        if (pulse || (!timings.empty() && position + run < length))
            timings.push_back(std::uint32_t(run * unit + 0.5));
        position += run;
    }
}

// Manchester levels of `count` bits of one unit, most significant first; `oneIsPulseFirst` is RC-6's
// convention, RC-5 has the opposite.
std::uint64_t levelsOf(std::uint32_t bits, unsigned count, bool oneIsPulseFirst)
{
    std::uint64_t pulses = 0;
    for (unsigned bit = 0; bit < count; ++bit) {
        const bool pulseFirst = bool((bits >> (count - 1 - bit)) & 1) == oneIsPulseFirst;
        pulses |= std::uint64_t(pulseFirst ? 1 : 2) << (2 * bit);
    }
    return pulses;
}

} // namespace

// RC-5: two start bits, a toggle bit, 5 address bits, 6 command bits. A second start bit of 0 stands for
// a seventh command bit; Linux's layout puts it inverted in bit 6: address << 8 | command.
std::optional<Frame> decodeRc5Frame(Timings timings, std::size_t at, bool)
{
    const std::optional<Levels> levels = expand(timings, at, rc5Unit, 2, 1, 2 * rc5Bits);
    if (!levels)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (unsigned bit = 0; bit < rc5Bits; ++bit) {
        const std::optional<bool> pulse = pulseFirst(levels->pulses, 2 * bit, 1);
        if (!pulse)
            return std::nullopt;
        bits = bits << 1 | !*pulse;
    }
    if (!(bits >> 13))
        return std::nullopt;
    const std::uint32_t field = (bits >> 12) & 1, address = (bits >> 6) & 0x1f, command = bits & 0x3f;
    return Frame{Scancode{"rc5", address << 8 | (field ^ 1) << 6 | command}, levels->end, bool((bits >> 11) & 1)};
}

// RC-6 mode 0: a leader, a start bit, three mode bits of 0, a toggle bit of double width, then 8 address
// and 8 command bits, which are Linux's scancode as they stand.
std::optional<Frame> decodeRc6Mode0Frame(Timings timings, std::size_t at, bool)
{
    if (at + 1 >= timings.size() || !near(timings[at], rc6LeaderPulse, leaderPercent)
        || !near(timings[at + 1], rc6LeaderSpace, leaderPercent))
        return std::nullopt;
    const std::optional<Levels> levels = expand(timings, at + 2, rc6Unit, 3, 0, rc6Units);
    if (!levels || pulseFirst(levels->pulses, 0, 1) != true)
        return std::nullopt;
    const std::optional<bool> toggle = pulseFirst(levels->pulses, 8, 2);
    if (!toggle)
        return std::nullopt;
    for (unsigned position = 2; position < 8; position += 2) {
        if (pulseFirst(levels->pulses, position, 1) != false)
            return std::nullopt;
    }
    std::uint32_t code = 0;
    for (unsigned position = 12; position < rc6Units; position += 2) {
        const std::optional<bool> bit = pulseFirst(levels->pulses, position, 1);
        if (!bit)
            return std::nullopt;
        code = code << 1 | *bit;
    }
    return Frame{Scancode{"rc6_0", code}, levels->end, *toggle};
}

std::optional<Durations> encodeRc5(std::uint32_t code, bool toggle)
{
    const std::uint32_t field = ((code >> 6) & 1) ^ 1;
    const std::uint32_t bits = 1u << 13 | field << 12 | std::uint32_t(toggle) << 11 | (code >> 8) << 6 | (code & 0x3f);
    Durations timings;
    appendLevels(timings, levelsOf(bits, rc5Bits, false), 2 * rc5Bits, rc5Unit);
    return timings;
}

std::optional<Durations> encodeRc6Mode0(std::uint32_t code, bool toggle)
{
    // Start bit 1, mode 000, then the toggle of double width: 1 is a pulse of two units, then a space.
    const std::uint64_t head = levelsOf(0b1000, 4, true) | std::uint64_t(toggle ? 0b0011 : 0b1100) << 8;
    Durations timings{rc6LeaderPulse, rc6LeaderSpace};
    appendLevels(timings, head | levelsOf(code, 16, true) << 12, rc6Units, rc6Unit);
    return timings;
}

} // namespace sampler
