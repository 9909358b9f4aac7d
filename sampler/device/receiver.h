#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "protocols.h"
#include "stopsignals.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sampler {

class SignalBuilder;

struct ReceiveLimits
{
    std::chrono::microseconds silence{100'000};           // a space or a quiet time this long ends a signal
    std::size_t maximumValues = 2560;                     // pulses and spaces kept at most
    std::optional<std::chrono::milliseconds> firstPulse;  // how long to wait for it; none: for ever
};

// One signal as received: pulse, space, ..., pulse, consecutive values of a kind added up, at the carrier
// of the device's first report for it when it made one (no receiver reports a duty cycle); beside it,
// what only a receiver knows.
struct ReceivedSignal
{
    Signal signal;
    bool overflowed = false; // the receiver lost values: the signal is incomplete
    std::size_t arrived = 0; // pulses and spaces the signal had: more than kept when it was cut
};

// Reads MODE2 samples signal by signal: leading spaces skipped, then pulses and spaces until a space or
// a quiet time of `silence`, a timeout report at least that long, or an overflow report. Values past
// `maximumValues` are counted, not kept. Reads without blocking and waits in short bounded steps between
// reads, so that it works whether or not the device ever reports itself readable; what a read gave past
// the end of one signal is kept for the next. Failures: no pulse in time (EX_TEMPFAIL), a failed read
// (EX_IOERR), a stop signal (128 + its number). `where` names the port and device in messages.
class Receiver
{
public:
    Receiver(IrDevice &device, Clock &clock, const StopFlag &stop, const ReceiveLimits &limits, std::string where);

    Result<ReceivedSignal> next();

private:
    // How long to wait for the device before reading again: within the wait for a first pulse, or within
    // the silence after the last sample. None when that time is up.
    std::optional<std::chrono::milliseconds> waitFor(bool nothingYet, Clock::TimePoint start,
                                                     Clock::TimePoint lastSampleAt, Clock::TimePoint now) const;
    // Folds one MODE2 sample into the signal; true when it ends the signal.
    bool fold(std::uint32_t sample, SignalBuilder &signal) const;

    IrDevice &m_device;
    Clock &m_clock;
    const StopFlag &m_stop;
    ReceiveLimits m_limits;
    std::string m_where;
    std::array<std::uint32_t, 512> m_buffer{}; // the kernel's LIRC queue holds 512 samples
    std::size_t m_read = 0;                    // samples of the last read not yet used
    std::size_t m_used = 0;
};

// The first signal that arrives.
Result<ReceivedSignal> receiveSignal(IrDevice &device, Clock &clock, const StopFlag &stop,
                                                     const ReceiveLimits &limits, std::string_view where);

// How long a wait was, as a person reads it: whole seconds where they are, else milliseconds.
std::string waitText(std::chrono::milliseconds wait);

// The failure of a run that a stop signal ended.
Failure stoppedBySignal(int signal, std::string_view where);

} // namespace sampler
