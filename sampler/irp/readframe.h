#pragma once

#include "render.h"

#include <cstdint>
#include <optional>
#include <span>

namespace sampler::irp {

// What a frame said: every parameter's value, as read or at its default.
struct FrameReading
{
    Scope values;
    bool saysValues = true; // false for a part that says none, such as NEC's repeat code
    std::size_t end = 0;    // the first value behind the frame: the silence after it, or the end
};

// How far a value read may lie from the one written: a fraction of its length; and where a protocol's
// symbols are told apart by small steps of their length (XMP's 136 us), a slack in microseconds for the
// sum of a symbol's pulse and space, which a receiver's lengthened pulses and shortened spaces leave
// alone; the pulse itself may then be anything from half to twice its length.
struct Tolerance
{
    Tolerance(double ofLength = 0.25, double slack = 0) : fraction(ofLength), pairSlack(slack) {}
    double fraction;
    double pairSlack;
};

// The part's frame whose first pulse is at `at` in `durations` (microseconds, alternating pulse and space
// from a pulse), read by synthesis: each value matched to the symbols of the bit spec, each field read
// into its parameter's bits, then the frame written again from what was read, accepted only where every
// value lies within the tolerance of the one written. Where two symbols explain the values ahead almost
// equally well, the frame does not read: a guess would name another key. A space before the frame's
// first pulse falls into the silence before it; the silence after it must outlast anything within it.
std::optional<FrameReading> readFrame(const Description &description, Part part,
                                      std::span<const std::uint32_t> durations, std::size_t at, Tolerance tolerance);

} // namespace sampler::irp
