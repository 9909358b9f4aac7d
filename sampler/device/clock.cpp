#include "clock.h"

#include <time.h>

namespace sampler {

std::chrono::steady_clock::time_point SteadyClock::now()
{
    return std::chrono::steady_clock::now();
}

void SteadyClock::sleepFor(Duration duration)
{
    // One nanosleep: a stop signal interrupts it, and the caller checks its stop flag.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const timespec span{static_cast<time_t>(seconds.count()),
                        static_cast<long>((duration - seconds).count() * 1000)};
    nanosleep(&span, nullptr);
}

} // namespace sampler
