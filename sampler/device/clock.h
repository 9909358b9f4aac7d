#pragma once

#include <chrono>

namespace sampler {

// Time as the runs see it: the real steady clock, or a fake one in tests.
class Clock
{
public:
    using Duration = std::chrono::microseconds;
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Sleeps about `duration`; may return early when a signal arrives.
    virtual void sleepFor(Duration duration) = 0;
};

class SteadyClock : public Clock
{
public:
    std::chrono::steady_clock::time_point now() override;
    void sleepFor(Duration duration) override;
};

} // namespace sampler
