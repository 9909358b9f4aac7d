#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sampler {

// The most that one write to a LIRC device may carry: values, and microseconds of signal.
constexpr std::size_t maxValuesPerWrite = 1024;
constexpr std::uint64_t maxMicrosecondsPerWrite = 500000;

// Splits durations (pulse, space, ..., starting with a pulse) into the pieces that are written to the
// device one by one: each starts and ends with a pulse and holds at most maxValuesPerWrite values and
// maxMicrosecondsPerWrite of signal. A piece ends only before a space, and that space belongs to no
// piece: the player waits it out between the two writes, and any delay stretches it. So a piece ends
// before the longest space within the limits' reach: between two frames, never inside a frame where a
// gap between frames fits. A trailing space is dropped. A single pulse
// longer than the limit is a piece on its own, for the device to refuse.
struct WritePiece
{
    std::span<const std::uint32_t> values;
    std::uint32_t gapAfter = 0; // the space waited out before the next piece; 0 after the last
};
std::vector<WritePiece> planWrites(std::span<const std::uint32_t> durations);

} // namespace sampler
