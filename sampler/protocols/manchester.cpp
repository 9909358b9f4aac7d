// RC-5 with its extended and Streamzap forms, RC-6 mode 0 and mode 6A: Manchester codes. Every bit is two
// halves of opposite level, most significant bit first; next to each other, halves of one level make a
// single pulse or space of two or three units.

#include "frames.h"

#include <bitset>
#include <cmath>

namespace sampler {
namespace {

// The units are 32 and 16 periods of a 36 kHz carrier.
constexpr unsigned rc5Bits = 14;
constexpr unsigned rc5SzBits = 15;
constexpr unsigned rc5xGapUnits = 4;
constexpr unsigned rc5xHeadBits = 8;
constexpr unsigned rc5xTailBits = 12;
constexpr double rc5xGapSlack = 0.8;
constexpr double rc5xClearSlack = 0.3;
constexpr double rc5Unit = 8000.0 / 9;

constexpr double rc6Unit = 4000.0 / 9;
constexpr std::uint32_t rc6LeaderPulse = 2667;
constexpr std::uint32_t rc6LeaderSpace = 889;
// The leader is long, so its errors are too.
constexpr unsigned leaderPercent = 30;
// Start bit, three mode bits, the trailer bit of double width, then the data bits: 16 in mode 0, 20, 24
// or 32 in mode 6A.
constexpr unsigned rc6HeadUnits = 2 + 3 * 2 + 4;
// Media Center remotes send mode 6A with this customer in the top 16 bits and their toggle in bit 15.
constexpr std::uint32_t mceCustomer = 0x800f;
constexpr std::uint32_t mceToggle = 0x8000;

// Longer than any pulse or space within a frame.
constexpr unsigned minimumGapUnits = 4;

// A frame's levels, unit by unit: bit i set for a pulse.
using Pulses = std::bitset<96>;

struct Levels
{
    Pulses pulses;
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
                             unsigned hiddenSpace, unsigned length, unsigned gapUnits = minimumGapUnits)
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
            if (rest > longest || timings[next] < (rest + gapUnits) * unit)
                return std::nullopt;
            levels.end = next;
            return levels;
        }
        if (units == 0 || units > rest)
            return std::nullopt;
        for (unsigned run = 0; run < units; ++run)
            levels.pulses.set(filled + run);
        filled += units;
        if (filled == length) {
            if (!endsFrame(timings, next + 1, std::uint32_t(gapUnits * unit)))
                return std::nullopt;
            levels.end = next + 1;
            return levels;
        }
    }
}

// The bit of `width` units at `position`: true when its first half is a pulse, nothing when its halves
// are not of opposite levels.
std::optional<bool> pulseFirst(const Pulses &pulses, unsigned position, unsigned width)
{
    const bool first = pulses[position];
    for (unsigned unit = 0; unit < width; ++unit) {
        if (pulses[position + unit] != first || pulses[position + width + unit] == first)
            return std::nullopt;
    }
    return first;
}

// `count` bits of one unit from `position`, most significant first, each true when pulse first (RC-6's
// 1); nothing when one is not a bit.
std::optional<std::uint32_t> readManchester(const Pulses &pulses, unsigned position, unsigned count)
{
    std::uint32_t bits = 0;
    for (unsigned bit = 0; bit < count; ++bit) {
        const std::optional<bool> pulse = pulseFirst(pulses, position + 2 * bit, 1);
        if (!pulse)
            return std::nullopt;
        bits = bits << 1 | *pulse;
    }
    return bits;
}

// Pulses and spaces from levels: leading spaces fall into the silence before, trailing ones after.
void appendLevels(Durations &timings, const Pulses &pulses, unsigned length, double unit)
{
    for (unsigned position = 0; position < length;) {
        const bool pulse = pulses[position];
        unsigned run = 1;
        while (position + run < length && pulses[position + run] == pulse)
            ++run;
        if (pulse || (!timings.empty() && position + run < length))
            timings.push_back(std::uint32_t(run * unit + 0.5));
        position += run;
    }
}

// Manchester levels of `count` bits of one unit, most significant first; `oneIsPulseFirst` is RC-6's
// convention, RC-5 has the opposite.
Pulses levelsOf(std::uint32_t bits, unsigned count, bool oneIsPulseFirst)
{
    Pulses pulses;
    for (unsigned bit = 0; bit < count; ++bit) {
        const bool pulseFirst = bool((bits >> (count - 1 - bit)) & 1) == oneIsPulseFirst;
        pulses.set(2 * bit + (pulseFirst ? 0 : 1));
    }
    return pulses;
}

// RC-6's header: the leader, then a start bit of 1 and three mode bits; the levels behind the leader.
std::optional<Levels> rc6Levels(Timings timings, std::size_t at, unsigned mode, unsigned dataBits)
{
    if (at + 1 >= timings.size() || !near(timings[at], rc6LeaderPulse, leaderPercent)
        || !near(timings[at + 1], rc6LeaderSpace, leaderPercent))
        return std::nullopt;
    std::optional<Levels> levels = expand(timings, at + 2, rc6Unit, 3, 0, rc6HeadUnits + 2 * dataBits);
    if (!levels || readManchester(levels->pulses, 0, 4) != (0b1000 | mode))
        return std::nullopt;
    return levels;
}

void appendRc6(Durations &timings, unsigned mode, bool trailer, std::uint32_t data, unsigned dataBits)
{
    // Start bit 1 and the mode, then the trailer of double width: 1 is a pulse of two units, then a space.
    Pulses levels = levelsOf(0b1000 | mode, 4, true) | Pulses(trailer ? 0b0011 : 0b1100) << 8;
    levels |= levelsOf(data, dataBits, true) << rc6HeadUnits;
    timings.insert(timings.end(), {rc6LeaderPulse, rc6LeaderSpace});
    appendLevels(timings, levels, rc6HeadUnits + 2 * dataBits, rc6Unit);
}

// RC-5's bits, in the order sent, each 1 when space first; the first is a start bit of 1.
struct Rc5Bits
{
    std::uint32_t bits = 0;
    std::size_t end = 0;
};

std::optional<Rc5Bits> readRc5Bits(Timings timings, std::size_t at, unsigned count,
                                   unsigned gapUnits = minimumGapUnits)
{
    const std::optional<Levels> levels = expand(timings, at, rc5Unit, 2, 1, 2 * count, gapUnits);
    if (!levels)
        return std::nullopt;
    const std::optional<std::uint32_t> inverted = readManchester(levels->pulses, 0, count);
    const std::uint32_t mask = (1u << count) - 1;
    if (!inverted || !((~*inverted & mask) >> (count - 1)))
        return std::nullopt;
    return Rc5Bits{~*inverted & mask, levels->end};
}

// RC-5's layout: address << 8 | command, the second start bit inverted as the command's seventh bit.
std::uint32_t rc5Scancode(std::uint32_t bits)
{
    const std::uint32_t field = (bits >> 12) & 1, address = (bits >> 6) & 0x1f, command = bits & 0x3f;
    return address << 8 | (field ^ 1) << 6 | command;
}

} // namespace

// RC-5: two start bits, a toggle bit, 5 address bits, 6 command bits. A second start bit of 0 stands for
// a seventh command bit; Linux's layout puts it inverted in bit 6: address << 8 | command.
std::optional<Frame> decodeRc5Frame(Timings timings, std::size_t at, bool)
{
    const std::optional<Rc5Bits> read = readRc5Bits(timings, at, rc5Bits);
    if (!read)
        return std::nullopt;
    return Frame{Scancode{"rc5", rc5Scancode(read->bits)}, read->end, bool((read->bits >> 11) & 1)};
}

// RC-6 mode 0: a leader, a start bit, three mode bits of 0, a toggle bit of double width, then 8 address
// and 8 command bits, which are Linux's scancode as they stand.
std::optional<Frame> decodeRc6Mode0Frame(Timings timings, std::size_t at, bool)
{
    const std::optional<Levels> levels = rc6Levels(timings, at, 0, 16);
    if (!levels)
        return std::nullopt;
    const std::optional<bool> toggle = pulseFirst(levels->pulses, 8, 2);
    const std::optional<std::uint32_t> code = readManchester(levels->pulses, rc6HeadUnits, 16);
    if (!toggle || !code)
        return std::nullopt;
    return Frame{Scancode{"rc6_0", *code}, levels->end, *toggle};
}

// RC-6 mode 6A: the mode bits 110 and a trailer that is no toggle, then 20, 24 or 32 data bits, which are
// Linux's scancode as they stand. 32 bits under Media Center's customer are rc6_mce, whose toggle is
// bit 15; Linux leaves that bit out of the scancode.
std::optional<Frame> decodeRc6Mode6aFrame(Timings timings, std::size_t at, bool)
{
    for (const unsigned dataBits : {32u, 24u, 20u}) {
        const std::optional<Levels> levels = rc6Levels(timings, at, 0b110, dataBits);
        if (!levels)
            continue;
        const std::optional<std::uint32_t> code = readManchester(levels->pulses, rc6HeadUnits, dataBits);
        if (!pulseFirst(levels->pulses, 8, 2) || !code)
            return std::nullopt;
        if (dataBits == 20)
            return Frame{Scancode{"rc6_6a_20", *code}, levels->end, std::nullopt};
        if (dataBits == 24)
            return Frame{Scancode{"rc6_6a_24", *code}, levels->end, std::nullopt};
        if (*code >> 16 != mceCustomer)
            return Frame{Scancode{"rc6_6a_32", *code}, levels->end, std::nullopt};
        return Frame{Scancode{"rc6_mce", *code & ~mceToggle}, levels->end, bool(*code & mceToggle)};
    }
    return std::nullopt;
}

// RC-5X: RC-5's start bits, toggle and 5 address bits, a space of four units, then 6 command bits and 6
// extended bits. Linux's layout: address << 16 | command << 8 | extended, the command's seventh bit
// inverted in the second start bit as with RC-5. The space joins the halves of the bits on either side:
// four units, the last address bit's second half when that is a space, and the next bit's first half
// when that is one. Whether that next half hides in the space decides how every bit behind it reads, and
// four units or five are only a quarter apart: a space near the middle is read both ways, and where both
// read, only one clearly nearer its length than the other counts.
std::optional<Frame> decodeRc5xFrame(Timings timings, std::size_t at, bool)
{
    const std::optional<Rc5Bits> head = readRc5Bits(timings, at, rc5xHeadBits, rc5xGapUnits - 1);
    if (!head || head->end >= timings.size())
        return std::nullopt;
    const std::size_t gap = head->end;
    const unsigned before = (head->bits & 1) ? 0 : 1;
    const double units = timings[gap] / rc5Unit - before - rc5xGapUnits;
    std::optional<Frame> read;
    bool clear = false;
    for (const unsigned hidden : {0u, 1u}) {
        if (std::abs(units - hidden) > rc5xGapSlack)
            continue;
        const std::optional<Levels> levels = expand(timings, gap + 1, rc5Unit, 2, hidden, 2 * rc5xTailBits);
        const std::optional<std::uint32_t> inverted =
            levels ? readManchester(levels->pulses, 0, rc5xTailBits) : std::nullopt;
        if (!inverted)
            continue;
        // Both read: only a space clearly nearer one of them tells which.
        const bool near = std::abs(units - hidden) <= rc5xClearSlack;
        if (read && clear == near)
            return std::nullopt;
        if (read && clear)
            continue;
        clear = near;
        const std::uint32_t tail = ~*inverted & 0xfff, field = ((head->bits >> 6) & 1) ^ 1;
        const std::uint32_t address = head->bits & 0x1f, command = field << 6 | tail >> 6;
        read = Frame{Scancode{"rc5x_20", address << 16 | command << 8 | (tail & 0x3f)}, levels->end,
                     bool((head->bits >> 5) & 1)};
    }
    return read;
}

// The Streamzap form of RC-5: a start bit, then 14 bits, the second of them the toggle; Linux's layout is
// the 14 bits with the toggle left out.
std::optional<Frame> decodeRc5SzFrame(Timings timings, std::size_t at, bool)
{
    const std::optional<Rc5Bits> read = readRc5Bits(timings, at, rc5SzBits);
    if (!read)
        return std::nullopt;
    return Frame{Scancode{"rc5_sz", read->bits & 0x2fff}, read->end, bool(read->bits & 0x1000)};
}

std::optional<Durations> encodeRc5(std::uint32_t code, bool toggle)
{
    const std::uint32_t field = ((code >> 6) & 1) ^ 1;
    const std::uint32_t bits = 1u << 13 | field << 12 | std::uint32_t(toggle) << 11 | (code >> 8) << 6 | (code & 0x3f);
    Durations timings;
    appendLevels(timings, levelsOf(bits, rc5Bits, false), 2 * rc5Bits, rc5Unit);
    return timings;
}

std::optional<Durations> encodeRc5x(std::uint32_t code, bool toggle)
{
    const std::uint32_t command = (code >> 8) & 0x7f, field = ((command >> 6) & 1) ^ 1;
    const std::uint32_t head = 1u << 7 | field << 6 | std::uint32_t(toggle) << 5 | (code >> 16);
    const std::uint32_t tail = (command & 0x3f) << 6 | (code & 0x3f);
    constexpr unsigned headUnits = 2 * rc5xHeadBits, units = headUnits + rc5xGapUnits + 2 * rc5xTailBits;
    const Pulses levels = levelsOf(head, rc5xHeadBits, false)
        | levelsOf(tail, rc5xTailBits, false) << (headUnits + rc5xGapUnits);
    Durations timings;
    appendLevels(timings, levels, units, rc5Unit);
    return timings;
}

std::optional<Durations> encodeRc5Sz(std::uint32_t code, bool toggle)
{
    const std::uint32_t bits = 1u << 14 | (code & 0x2fff) | std::uint32_t(toggle) << 12;
    Durations timings;
    appendLevels(timings, levelsOf(bits, rc5SzBits, false), 2 * rc5SzBits, rc5Unit);
    return timings;
}

std::optional<Durations> encodeRc6Mode0(std::uint32_t code, bool toggle)
{
    Durations timings;
    appendRc6(timings, 0, toggle, code, 16);
    return timings;
}

namespace {

Durations rc6Mode6a(std::uint32_t code, unsigned dataBits)
{
    Durations timings;
    appendRc6(timings, 0b110, false, code, dataBits);
    return timings;
}

} // namespace

std::optional<Durations> encodeRc6Mode6a20(std::uint32_t code)
{
    return rc6Mode6a(code, 20);
}

std::optional<Durations> encodeRc6Mode6a24(std::uint32_t code)
{
    return rc6Mode6a(code, 24);
}

std::optional<Durations> encodeRc6Mode6a32(std::uint32_t code)
{
    return rc6Mode6a(code, 32);
}

std::optional<Durations> encodeRc6Mce(std::uint32_t code, bool toggle)
{
    if (code >> 16 != mceCustomer)
        return std::nullopt;
    return rc6Mode6a(code | (toggle ? mceToggle : 0), 32);
}

} // namespace sampler
