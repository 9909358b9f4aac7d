#include "receiver.h"

#include <algorithm>
#include <cstring>

#include <linux/lirc.h>

namespace sampler {

namespace {

// Short enough that a signal's end is seen promptly where the device never reports itself readable.
constexpr std::chrono::milliseconds longestWait{10};

} // namespace

// Adds a value to the signal: kept while there is room, else only counted.
class SignalBuilder
{
public:
    explicit SignalBuilder(std::size_t maximumValues) : m_maximumValues(std::max<std::size_t>(maximumValues, 1)) {}

    bool empty() const { return m_signal.arrived == 0; }
    void add(bool pulse, std::uint32_t value)
    {
        const bool sameKind = !empty() && m_lastWasPulse == pulse;
        m_lastWasPulse = pulse;
        if (!sameKind)
            ++m_signal.arrived;
        Durations &durations = m_signal.signal.durations;
        if (sameKind && durations.size() == m_signal.arrived)
            durations.back() += value;
        else if (!sameKind && durations.size() < m_maximumValues && durations.size() + 1 == m_signal.arrived)
            durations.push_back(value);
    }
    void carrier(std::uint32_t hertz)
    {
        // A receiver reports the carrier once a signal; a later report in the same recording is not the
        // signal's (the kernel's loopback device reports its trailing silence as one).
        if (hertz && !m_signal.signal.carrier)
            m_signal.signal.carrier = hertz;
    }
    void overflowed() { m_signal.overflowed = true; }

    // Pulse, space, ..., pulse: a space at the end, kept or arrived, is no part of the signal.
    ReceivedSignal finish()
    {
        if (!m_lastWasPulse && m_signal.arrived > 0)
            --m_signal.arrived;
        Durations &durations = m_signal.signal.durations;
        if (durations.size() % 2 == 0 && !durations.empty())
            durations.pop_back();
        return std::move(m_signal);
    }

private:
    std::size_t m_maximumValues;
    ReceivedSignal m_signal;
    bool m_lastWasPulse = false;
};

Failure stoppedBySignal(int signal, std::string_view where)
{
    return Failure{128 + signal, std::string(where) + ": stopped by " + strsignal(signal)};
}

std::string waitText(std::chrono::milliseconds wait)
{
    const auto count = wait.count();
    return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

Receiver::Receiver(IrDevice &device, Clock &clock, const StopFlag &stop, const ReceiveLimits &limits,
                   std::string where)
    : m_device(device), m_clock(clock), m_stop(stop), m_limits(limits), m_where(std::move(where))
{
}

Result<ReceivedSignal> Receiver::next()
{
    const auto start = m_clock.now();
    auto lastSampleAt = start;
    SignalBuilder signal(m_limits.maximumValues);

    for (;;) {
        if (const int number = m_stop)
            return stoppedBySignal(number, m_where);
        if (m_used == m_read) {
            auto got = m_device.read(m_buffer);
            if (const auto *failure = std::get_if<Failure>(&got))
                return Failure{EX_IOERR, m_where + (failure->systemError == ENODEV ? ": the device went away"
                                                                                  : ": cannot read: " + failure->message)};
            m_read = std::get<std::size_t>(got);
            m_used = 0;
        }

        const auto now = m_clock.now();
        if (m_used == m_read) {
            const std::optional<std::chrono::milliseconds> wait = waitFor(signal.empty(), start, lastSampleAt, now);
            if (!wait && signal.empty())
                return Failure{EX_TEMPFAIL, m_where + ": no signal within " + waitText(*m_limits.firstPulse)};
            if (!wait)
                return signal.finish();
            m_device.waitReadable(*wait);
            continue;
        }

        lastSampleAt = now;
        while (m_used < m_read) {
            if (fold(m_buffer[m_used++], signal))
                return signal.finish();
        }
    }
}

std::optional<std::chrono::milliseconds> Receiver::waitFor(bool nothingYet, Clock::TimePoint start,
                                                           Clock::TimePoint lastSampleAt, Clock::TimePoint now) const
{
    const auto until = [now](Clock::TimePoint deadline) -> std::optional<std::chrono::milliseconds> {
        if (now >= deadline)
            return std::nullopt;
        return std::min(longestWait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    };
    if (!nothingYet)
        return until(lastSampleAt + m_limits.silence);
    if (m_limits.firstPulse)
        return until(start + *m_limits.firstPulse);
    return longestWait;
}

bool Receiver::fold(std::uint32_t sample, SignalBuilder &signal) const
{
    const std::uint64_t silence = static_cast<std::uint64_t>(m_limits.silence.count());
    const std::uint32_t value = LIRC_VALUE(sample);
    switch (LIRC_MODE2(sample)) {
    case LIRC_MODE2_PULSE:
        signal.add(true, value);
        return false;
    case LIRC_MODE2_SPACE:
        if (signal.empty())
            return false;
        if (value >= silence)
            return true;
        signal.add(false, value);
        return false;
    case LIRC_MODE2_TIMEOUT:
        // The space so far; the whole gap comes as a space before the next pulse, if any.
        return !signal.empty() && value >= silence;
    case LIRC_MODE2_FREQUENCY:
        signal.carrier(value);
        return false;
    case LIRC_MODE2_OVERFLOW:
        signal.overflowed();
        return true;
    }
    return false;
}

Result<ReceivedSignal> receiveSignal(IrDevice &device, Clock &clock, const StopFlag &stop,
                                                     const ReceiveLimits &limits, std::string_view where)
{
    return Receiver(device, clock, stop, limits, std::string(where)).next();
}

} // namespace sampler
