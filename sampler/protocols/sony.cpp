// Sony SIRC: a header pulse of four units, then 12, 15 or 20 bits, each a space of one unit and a pulse
// of one unit for 0 or two units for 1, least significant bit first: 7 command bits, then 5 or 8 device
// bits, and with 20 bits 8 extended bits behind 5 device bits. Linux's layouts:
// device << 16 | command, and with 20 bits device << 16 | extended << 8 | command.

#include "frames.h"

namespace sampler {
namespace {

constexpr std::uint32_t unit = 600;
constexpr std::uint32_t headerPulse = 4 * unit;
constexpr std::uint32_t minimumGap = 4 * unit;
// The header is long, so its errors are too. A space has one width only; RC-6's of two of its units
// (889 us) must not pass for one.
constexpr unsigned headerPercent = 30;
constexpr unsigned spacePercent = 35;

std::optional<Durations> frame(std::uint32_t bits, unsigned count)
{
    Durations timings{headerPulse};
    timings.reserve(2 * count + 1);
    for (unsigned bit = 0; bit < count; ++bit)
        timings.insert(timings.end(), {unit, (bits >> bit) & 1 ? 2 * unit : unit});
    return timings;
}

} // namespace

std::optional<Frame> decodeSonyFrame(Timings timings, std::size_t at, bool)
{
    if (at >= timings.size() || !near(timings[at], headerPulse, headerPercent))
        return std::nullopt;
    std::uint32_t bits = 0;
    unsigned count = 0;
    std::size_t next = at + 1;
    for (; next < timings.size() && timings[next] < minimumGap; next += 2) {
        if (!near(timings[next], unit, spacePercent) || next + 1 >= timings.size() || count == 20)
            return std::nullopt;
        const std::uint32_t pulse = timings[next + 1];
        if (withinUnits(pulse, unit, 15, 26))
            bits |= 1u << count;
        else if (!withinUnits(pulse, unit, 5, 15))
            return std::nullopt;
        ++count;
    }
    const std::uint32_t command = bits & 0x7f;
    switch (count) {
    case 12:
        return Frame{Scancode{"sony12", (bits >> 7) << 16 | command}, next, std::nullopt};
    case 15:
        return Frame{Scancode{"sony15", (bits >> 7) << 16 | command}, next, std::nullopt};
    case 20:
        return Frame{Scancode{"sony20", ((bits >> 7) & 0x1f) << 16 | (bits >> 12) << 8 | command}, next, std::nullopt};
    default:
        return std::nullopt;
    }
}

std::optional<Durations> encodeSony12(std::uint32_t code)
{
    return frame((code & 0x7f) | (code >> 16) << 7, 12);
}

std::optional<Durations> encodeSony15(std::uint32_t code)
{
    return frame((code & 0x7f) | (code >> 16) << 7, 15);
}

std::optional<Durations> encodeSony20(std::uint32_t code)
{
    return frame((code & 0x7f) | (code >> 16) << 7 | ((code >> 8) & 0xff) << 12, 20);
}

} // namespace sampler
