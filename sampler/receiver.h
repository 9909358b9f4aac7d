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
    std::optional<std::uint32_t> carrier; // Hz, when the device measured it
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

// Puts back, when it goes out of scope, the receive settings that a run changed: the receive timeout
// belongs to the whole device, not to the run's open file.
class ReceiveSettings
{
public:
    explicit ReceiveSettings(IrDevice &device) : m_device(device) {}
    ~ReceiveSettings();
    ReceiveSettings(const ReceiveSettings &) = delete;
    ReceiveSettings &operator=(const ReceiveSettings &) = delete;

    // Where the device can set its receive timeout and tell the old one, sets it to `microseconds`
    // clamped to the device's range.
    void setTimeout(std::uint32_t microseconds);
    // Turns on carrier measuring, and the wideband receiver, where the device offers them.
    void measureCarrier();

private:
    IrDevice &m_device;
    std::optional<std::uint32_t> m_oldTimeout;
    bool m_measuring = false;
    bool m_wideband = false;
};

} // namespace sampler
