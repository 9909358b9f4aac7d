#include "writeplan.h"

namespace sampler {

std::vector<WritePiece> planWrites(std::span<const std::uint32_t> durations)
{
    std::vector<WritePiece> pieces;
    for (std::size_t first = 0; first < durations.size();) {
        // The piece's last pulse: as far as the limits allow, then back to the longest space within
        // reach, where the wait between two writes does no harm; the latest of equally long ones.
        std::size_t furthest = first;
        std::size_t last = first;
        std::uint64_t length = durations[first];
        while (furthest + 2 < durations.size() && furthest + 3 - first <= maxValuesPerWrite
               && length + durations[furthest + 1] + durations[furthest + 2] <= maxMicrosecondsPerWrite) {
            length += durations[furthest + 1] + durations[furthest + 2];
            furthest += 2;
            if (durations[furthest - 1] >= durations[last + 1])
                last = furthest - 2;
        }
        if (furthest + 2 >= durations.size()) // the rest fits
            last = furthest;
        else if (durations[furthest + 1] >= durations[last + 1])
            last = furthest;
        const bool more = last + 2 < durations.size();
        pieces.push_back({durations.subspan(first, last + 1 - first), more ? durations[last + 1] : 0});
        first = last + 2;
    }
    return pieces;
}

} // namespace sampler
