// XMP: two halves of eight nibbles each, most significant first, a 13.8 ms space between them. A nibble is
// a short pulse and a space of 760 us plus 136 us per unit of its value; each half ends with a pulse. The
// first half: subaddress high nibble, check, subaddress low nibble, 15, the maker's OEM byte (0x44), the
// device byte; the second: subaddress high nibble, check, toggle, subaddress low nibble, and the 16-bit
// command (OBC). Each half's nibbles add up to a multiple of 16. A held key sends the frame again with the
// toggle nibble 8: Linux reads any toggle but 0 as a repeat. Linux's layout: device << 24 | subaddress << 16
// | command.
// Sixteen lengths lie 136 us apart, so a nibble is read from the start of its pulse to the start of the
// next: a receiver that lengthens pulses shortens the spaces behind them alike, and the sum stays.

#include "frames.h"

#include <array>
#include <cmath>

namespace sampler {
namespace {

constexpr std::uint32_t pulse = 210;
constexpr std::uint32_t zeroSpace = 760;
constexpr double step = 136;
constexpr std::uint32_t halfSpace = 13800;
constexpr unsigned halfSpacePercent = 25;
// A nibble's pulse and space may lie this many steps off its length, a little below the half that divides
// two.
constexpr double slack = 0.4;
// Longer than the space between the halves: the kernel's shortest trailer.
constexpr std::uint32_t minimumGap = 20000;
constexpr std::uint32_t oem = 0x44;
constexpr unsigned nibbles = 8;
constexpr unsigned halfValues = 2 * nibbles + 1;

using Half = std::array<std::uint32_t, nibbles>;

bool isPulse(std::uint32_t value)
{
    return withinUnits(value, pulse, 5, 20);
}

std::optional<Half> readHalf(Timings timings, std::size_t at)
{
    if (at + halfValues > timings.size())
        return std::nullopt;
    Half half{};
    for (unsigned i = 0; i < nibbles; ++i) {
        const std::uint32_t start = timings[at + 2 * i];
        if (!isPulse(start))
            return std::nullopt;
        const double steps = (double(start) + timings[at + 2 * i + 1] - pulse - zeroSpace) / step;
        const double nibble = std::round(steps);
        if (nibble < 0 || nibble > 15 || std::abs(steps - nibble) > slack)
            return std::nullopt;
        half[i] = std::uint32_t(nibble);
    }
    if (!isPulse(timings[at + halfValues - 1]))
        return std::nullopt;
    return half;
}

bool checks(const Half &half)
{
    std::uint32_t sum = 0;
    for (const std::uint32_t nibble : half)
        sum += nibble;
    return sum % 16 == 0;
}

// The nibble that makes the half add up to a multiple of 16, in the place of the check.
Half withCheck(Half half)
{
    std::uint32_t sum = 0;
    for (const std::uint32_t nibble : half)
        sum += nibble;
    half[1] = (16 - sum % 16) % 16;
    return half;
}

void appendHalf(Durations &timings, const Half &half)
{
    for (const std::uint32_t nibble : half)
        timings.insert(timings.end(), {pulse, zeroSpace + std::uint32_t(std::lround(step * nibble))});
    timings.push_back(pulse);
}

} // namespace

std::optional<Frame> decodeXmpFrame(Timings timings, std::size_t at, bool follows)
{
    const std::optional<Half> first = readHalf(timings, at);
    const std::size_t gap = at + halfValues;
    if (!first || gap >= timings.size() || !near(timings[gap], halfSpace, halfSpacePercent))
        return std::nullopt;
    const std::optional<Half> second = readHalf(timings, gap + 1);
    const std::size_t end = gap + 1 + halfValues;
    if (!second || !endsFrame(timings, end, minimumGap) || !checks(*first) || !checks(*second))
        return std::nullopt;
    const Half &a = *first, &b = *second;
    if (a[3] != 15 || (a[4] << 4 | a[5]) != oem || a[0] != b[0] || a[2] != b[3])
        return std::nullopt;
    if (b[2] != 0) // a held key's frame: the same again, whatever its code
        return follows ? std::optional(Frame{std::nullopt, end, std::nullopt}) : std::nullopt;
    const std::uint32_t code = (a[6] << 4 | a[7]) << 24 | (a[0] << 4 | a[2]) << 16 | b[4] << 12 | b[5] << 8
                               | b[6] << 4 | b[7];
    return Frame{Scancode{"xmp", code}, end, std::nullopt};
}

std::optional<Durations> encodeXmp(std::uint32_t code)
{
    const std::uint32_t device = code >> 24, subaddress = (code >> 16) & 0xff;
    const Half first = withCheck({subaddress >> 4, 0, subaddress & 0xf, 15, oem >> 4, oem & 0xf, device >> 4,
                                  device & 0xf});
    const Half second = withCheck({subaddress >> 4, 0, 0, subaddress & 0xf, (code >> 12) & 0xf, (code >> 8) & 0xf,
                                   (code >> 4) & 0xf, code & 0xf});
    Durations timings;
    timings.reserve(2 * halfValues + 1);
    appendHalf(timings, first);
    timings.push_back(halfSpace);
    appendHalf(timings, second);
    return timings;
}

} // namespace sampler
