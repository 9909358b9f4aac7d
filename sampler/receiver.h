#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "protocols.h"
#include "stopsignals.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace sampler {

struct ReceiveLimits
{
    std::chrono::microseconds silence{100'000};           // a space or a quiet time this long ends a signal
    std::size_t maximumValues = 2560;                     // pulses and spaces kept at most
    std::optional<std::chrono::milliseconds> firstPulse;  // how long to wait for it; none: for ever
};

// One signal as received: pulse, space, ..., pulse; consecutive values of a kind added up.
struct ReceivedSignal
{
    Durations durations;
    std::optional<std::uint32_t> carrier; // Hz: the device's first report for the signal, when it made one
    bool overflowed = false;              // the receiver lost values: the signal is incomplete
};

// Reads MODE2 samples until one signal has ended: leading spaces skipped, then pulses and spaces until a
// space or a quiet time of `silence`, a timeout report at least that long, `maximumValues`, or an
// overflow report. Reads without blocking and waits in short bounded steps between reads, so that it
// works whether or not the device ever reports itself readable. Failures: no pulse in time
// (EX_TEMPFAIL), a failed read (EX_IOERR), a stop signal (128 + its number). `where` names the port and
// device in messages.
std::variant<ReceivedSignal, Failure> receiveSignal(IrDevice &device, Clock &clock, const StopFlag &stop,
                                                     const ReceiveLimits &limits, std::string_view where);

// The failure of a run that a stop signal ended.
Failure stoppedBySignal(int signal, std::string_view where);

} // namespace sampler
