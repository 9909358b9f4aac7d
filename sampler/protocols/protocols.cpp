#include "protocols.h"

#include "frames.h"
#include "hex.h"

#include <algorithm>
#include <array>

namespace sampler {
namespace {

struct Protocol
{
    std::string_view name;
    std::uint32_t carrier;   // Hz
    std::uint32_t period;    // microseconds from the start of one frame to the start of the next
    std::optional<Durations> (*encode)(std::uint32_t code);
    std::optional<Durations> (*encodeToggled)(std::uint32_t code, bool toggle) = nullptr; // where it has one
};

constexpr std::array protocols{
    Protocol{"nec", 38000, 108000, encodeNec},
    Protocol{"necx", 38000, 108000, encodeNecx},
    Protocol{"nec32", 38000, 108000, encodeNec32},
    Protocol{"samsung32", 38000, 108000, encodeSamsung32},
    Protocol{"jvc", 38000, 55000, encodeJvc},
    Protocol{"sony12", 40000, 45000, encodeSony12},
    Protocol{"sony15", 40000, 45000, encodeSony15},
    Protocol{"sony20", 40000, 45000, encodeSony20},
    Protocol{"rc5", 36000, 113778, encodeRc5, encodeRc5},
    Protocol{"rc6_0", 36000, 106667, encodeRc6Mode0, encodeRc6Mode0},
};

const Protocol *find(std::string_view name)
{
    const auto found = std::find_if(protocols.begin(), protocols.end(),
                                    [name](const Protocol &protocol) { return protocol.name == name; });
    return found == protocols.end() ? nullptr : &*found;
}

using FrameDecoder = std::optional<Frame> (*)(Timings timings, std::size_t at, bool follows);

// Headers and lengths set most of them apart. Where a frame of one could pass for another, the stricter
// comes first: RC-6, with its fixed mode bits and trailer, before Sony, whose header is much like RC-6's
// leader, and Sony before RC-5, which has no header at all.
constexpr std::array<FrameDecoder, 6> frameDecoders{
    decodeNecFrame, decodeSamsung32Frame, decodeJvcFrame, decodeRc6Mode0Frame, decodeSonyFrame, decodeRc5Frame,
};

// The frames behind the first one, when every one of them is the same code again or a repeat code: how
// many repeat the press they follow, and how many presses there are, a changed toggle bit starting one.
struct Repeats
{
    std::size_t repeats = 0;
    std::size_t presses = 1;
};

std::optional<Repeats> countRepeats(Timings timings, const Frame &first, FrameDecoder decodeFrame)
{
    Repeats counted;
    std::optional<bool> toggle = first.toggle;
    for (std::size_t gap = first.end; gap + 1 < timings.size();) {
        const std::optional<Frame> next = decodeFrame(timings, gap + 1, true);
        if (!next || (next->scancode && next->scancode != first.scancode))
            return std::nullopt;
        if (next->toggle != toggle)
            ++counted.presses;
        else
            ++counted.repeats;
        toggle = next->toggle;
        gap = next->end;
    }
    return counted;
}

} // namespace

std::optional<Decoded> decode(std::span<const std::uint32_t> durations)
{
    for (const FrameDecoder decodeFrame : frameDecoders) {
        const std::optional<Frame> first = decodeFrame(durations, 0, false);
        if (!first || !first->scancode)
            continue;
        if (const std::optional<Repeats> counted = countRepeats(durations, *first, decodeFrame))
            return Decoded{*first->scancode, *protocolCarrier(first->scancode->protocol), counted->repeats,
                           first->toggle, counted->presses};
    }
    return std::nullopt;
}

bool onlyRepeatCodes(std::span<const std::uint32_t> durations)
{
    for (const FrameDecoder decodeFrame : frameDecoders) {
        std::size_t at = 0;
        for (std::optional<Frame> frame; (frame = decodeFrame(durations, at, true)) && !frame->scancode;
             at = frame->end + 1) {
            if (frame->end + 1 >= durations.size())
                return true;
        }
    }
    return false;
}

std::optional<Durations> encode(const Scancode &scancode, bool toggle)
{
    const Protocol *protocol = find(scancode.protocol);
    if (!protocol)
        return std::nullopt;
    return protocol->encodeToggled ? protocol->encodeToggled(scancode.code, toggle) : protocol->encode(scancode.code);
}

bool protocolToggles(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found && found->encodeToggled;
}

std::optional<std::uint32_t> protocolCarrier(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(found->carrier) : std::nullopt;
}

std::optional<std::uint32_t> protocolPeriod(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(found->period) : std::nullopt;
}

std::vector<std::string_view> protocolNames()
{
    std::vector<std::string_view> names;
    for (const Protocol &protocol : protocols)
        names.push_back(protocol.name);
    return names;
}

std::string scancodeText(const Scancode &scancode)
{
    return scancode.protocol + ':' + hex(scancode.code, 1, false);
}

std::optional<Scancode> parseScancodeText(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !find(text.substr(0, colon)))
        return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    if (digits.size() < 3 || digits.size() > 10 || !(digits.starts_with("0x") || digits.starts_with("0X")))
        return std::nullopt;
    std::uint32_t code = 0;
    for (const char digit : digits.substr(2)) {
        const std::size_t value = std::string_view("0123456789abcdef0123456789ABCDEF").find(digit);
        if (value == std::string_view::npos)
            return std::nullopt;
        code = code << 4 | std::uint32_t(value % 16);
    }
    return Scancode{std::string(text.substr(0, colon)), code};
}

} // namespace sampler
