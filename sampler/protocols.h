#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sampler {

// A protocol and a scancode, spelt as Linux's IR tools spell them ("nec", "necx", "nec32", "rc5",
// "rc6_0", "sony12", "sony15", "sony20", "jvc", and our "samsung32"), the scancode in the layout that
// Linux's IR subsystem uses for that protocol (for NEC: address << 8 | command).
struct Scancode
{
    std::string protocol;
    std::uint32_t code = 0;
};

struct Decoded
{
    Scancode scancode;
    std::uint32_t carrier = 0; // the protocol's usual carrier in Hz
    std::size_t repeats = 0;   // further frames or repeat codes of a held key that decoded alike
};

// Durations in microseconds, alternating pulse and space, starting with a pulse.
using Durations = std::vector<std::uint32_t>;

// Recognises a signal from its timings; nothing when it is none of the protocols above.
std::optional<Decoded> decode(std::span<const std::uint32_t> durations);

// The timings of one frame of a scancode, starting and ending with a pulse; nothing when the protocol is
// unknown or the code does not fit it.
std::optional<Durations> encode(const Scancode &scancode);

// The protocol's usual carrier in Hz; nothing for an unknown protocol.
std::optional<std::uint32_t> protocolCarrier(std::string_view protocol);

} // namespace sampler
