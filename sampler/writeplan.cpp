/*
 * Splits pulse and space durations into write pieces that start and end with a pulse, growing each
 * by a space and a pulse while within both limits; the space after a piece goes into none.
 */
#include "writeplan.h"

namespace sampler {

std::vector<std::span<const std::uint32_t>> planWrites(std::span<const std::uint32_t> durations)
{
    std::vector<std::span<const std::uint32_t>> pieces;
    for (std::size_t first = 0; first < durations.size();) {
        std::size_t last = first; // the piece's last pulse
        std::uint64_t length = durations[first];
        // A pulse longer than the limit still forms a piece alone.
        while (last + 2 < durations.size() && last + 3 - first <= maxValuesPerWrite
               && length + durations[last + 1] + durations[last + 2] <= maxMicrosecondsPerWrite) {
            length += durations[last + 1] + durations[last + 2];
            last += 2;
        }
        pieces.push_back(durations.subspan(first, last + 1 - first));
        first = last + 2;
    }
    return pieces;
}

} // namespace sampler
