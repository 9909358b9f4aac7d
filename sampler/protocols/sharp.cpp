// Sharp: no header; 15 bits, least significant first, each a pulse and a space of one length for 0 and a
// longer one for 1: 5 address bits, 8 command bits, an expansion bit of 1 and a check bit of 0. The same
// frame follows with its command, expansion and check bits inverted, so that the pair checks itself.
// Linux's layout: address << 8 | command.

#include "frames.h"

namespace sampler {
namespace {

// A bit lasts 1 ms for 0 and 2 ms for 1, pulse included.
constexpr std::uint32_t pulse = 320;
constexpr std::uint32_t zeroSpace = 680;
constexpr std::uint32_t oneSpace = 1680;
// Linux's ir-ctl sends spaces of 1000 and 2000 us; both read alike.
constexpr std::uint32_t zeroOrOne = 1320;
constexpr std::uint32_t pairSpace = 40000;
constexpr unsigned bits = 15;
constexpr unsigned halfValues = 2 * bits + 1;
// Longer than any space within a half; the space between the halves lies between these two.
constexpr std::uint32_t minimumGap = 5000;
constexpr std::uint32_t longestPairSpace = 60000;
constexpr std::uint32_t shortestPairSpace = 10000;

std::optional<std::uint32_t> readHalf(Timings timings, std::size_t at)
{
    if (at + halfValues > timings.size())
        return std::nullopt;
    std::uint32_t read = 0;
    for (unsigned bit = 0; bit < bits; ++bit) {
        const std::uint32_t space = timings[at + 2 * bit + 1];
        if (!withinUnits(timings[at + 2 * bit], pulse, 5, 18) || space < zeroSpace / 2 || space > 2 * oneSpace)
            return std::nullopt;
        if (space >= zeroOrOne)
            read |= 1u << bit;
    }
    if (!withinUnits(timings[at + halfValues - 1], pulse, 5, 18))
        return std::nullopt;
    return read;
}

void appendHalf(Durations &timings, std::uint32_t half)
{
    for (unsigned bit = 0; bit < bits; ++bit)
        timings.insert(timings.end(), {pulse, (half >> bit) & 1 ? oneSpace : zeroSpace});
    timings.push_back(pulse);
}

// The first half: address, command, expansion 1, check 0.
std::uint32_t firstHalf(std::uint32_t code)
{
    return (code >> 8) | (code & 0xff) << 5 | 1u << 13;
}

constexpr std::uint32_t invertedPart = 0x7fe0; // command, expansion and check

} // namespace

std::optional<Frame> decodeSharpFrame(Timings timings, std::size_t at, bool)
{
    const std::optional<std::uint32_t> first = readHalf(timings, at);
    const std::size_t gap = at + halfValues;
    if (!first || gap >= timings.size() || timings[gap] < shortestPairSpace || timings[gap] > longestPairSpace)
        return std::nullopt;
    const std::optional<std::uint32_t> second = readHalf(timings, gap + 1);
    const std::size_t end = gap + 1 + halfValues;
    if (!second || !endsFrame(timings, end, minimumGap) || (*first >> 13) != 0b01
        || (*first ^ *second) != invertedPart)
        return std::nullopt;
    return Frame{Scancode{"sharp", (*first & 0x1f) << 8 | ((*first >> 5) & 0xff)}, end, std::nullopt};
}

std::optional<Durations> encodeSharp(std::uint32_t code)
{
    Durations timings;
    timings.reserve(2 * halfValues + 1);
    appendHalf(timings, firstHalf(code));
    timings.push_back(pairSpace);
    appendHalf(timings, firstHalf(code) ^ invertedPart);
    return timings;
}

} // namespace sampler
