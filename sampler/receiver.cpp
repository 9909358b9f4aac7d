/*
 * Gathers one received signal from a LIRC MODE2 device, reading without blocking and merging
 * samples into alternating pulse and space durations. receiveSignal loops: it checks the stop
 * flag, reads a batch, and on an empty read decides whether the first-pulse deadline or the
 * silence has passed, else waits a short bounded time. Each sample in a batch goes through append,
 * and finished trims the durations before handing the signal back.
 */
#include "receiver.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <linux/lirc.h>

namespace sampler {

namespace {

// Short enough that a signal's end is seen promptly where the device never reports itself readable.
constexpr std::chrono::milliseconds longestWait{10};

void append(Durations &durations, bool pulse, std::uint32_t value)
{
    // An odd count means the last value is a pulse, so two reports of one kind add up: [560] plus
    // a pulse of 100 gives [660], plus a space gives [560, 100].
    const bool sameKind = !durations.empty() && (durations.size() % 2 == 1) == pulse;
    if (sameKind)
        durations.back() += value;
    else
        durations.push_back(value);
}

std::string seconds(std::chrono::milliseconds wait)
{
    // Whole tenths, truncated: 2500 ms reads "2.5 s", 3000 ms "3 s", 2590 ms also "2.5 s".
    const auto tenths = wait.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

} // namespace

Failure stoppedBySignal(int signal, std::string_view where)
{
    // Follows the shell's exit-status rule: SIGINT, number 2, gives 130.
    return Failure{128 + signal, std::string(where) + ": stopped by " + strsignal(signal)};
}

std::variant<ReceivedSignal, Failure> receiveSignal(IrDevice &device, Clock &clock, const StopFlag &stop,
                                                     const ReceiveLimits &limits, std::string_view where)
{
    const auto silence = std::chrono::duration_cast<std::chrono::microseconds>(limits.silence);
    const std::uint64_t silenceMicroseconds = static_cast<std::uint64_t>(silence.count());
    // A limit of zero would end the signal before any value, so at least one value is kept.
    const std::size_t maximumValues = std::max<std::size_t>(limits.maximumValues, 1);
    const auto start = clock.now();
    auto lastSampleAt = start;
    ReceivedSignal signal;
    std::array<std::uint32_t, 512> buffer{};

    auto finished = [&]() -> std::variant<ReceivedSignal, Failure> {
        // An even count ends on a space, which a signal's end does not keep, so that space is
        // dropped.
        if (!signal.durations.empty() && signal.durations.size() % 2 == 0)
            signal.durations.pop_back();
        return std::move(signal);
    };

    for (;;) {
        if (const int number = stop)
            return stoppedBySignal(number, where);
        const ReadResult got = device.read(buffer);
        if (got.error == ENODEV)
            return Failure{EX_IOERR, std::string(where) + ": the device went away"};
        if (got.error)
            return Failure{EX_IOERR, std::string(where) + ": cannot read: " + std::strerror(got.error)};

        const auto now = clock.now();
        if (got.count == 0) {
            auto wait = longestWait;
            if (signal.durations.empty()) {
                if (limits.firstPulse) {
                    const auto deadline = start + *limits.firstPulse;
                    if (now >= deadline)
                        return Failure{EX_TEMPFAIL, std::string(where) + ": no signal within "
                                                        + seconds(*limits.firstPulse)};
                    // Rounded up, so that the wait does not fall short of the deadline by a
                    // fraction of a millisecond.
                    wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
                }
            } else {
                if (now - lastSampleAt >= silence)
                    return finished();
                // With a silence of 100 ms and the last samples 95 ms ago, the wait shrinks from
                // 10 ms to 5 ms.
                wait = std::min(wait,
                                std::chrono::ceil<std::chrono::milliseconds>(lastSampleAt + silence - now));
            }
            device.waitReadable(wait);
            continue;
        }

        // Quiet time counts from the read that brought samples, not from the samples' own
        // durations.
        lastSampleAt = now;
        for (std::size_t i = 0; i < got.count; ++i) {
            const std::uint32_t value = LIRC_VALUE(buffer[i]);
            switch (LIRC_MODE2(buffer[i])) {
            case LIRC_MODE2_PULSE:
                append(signal.durations, true, value);
                break;
            case LIRC_MODE2_SPACE:
                // Spaces before the first pulse are skipped, so a signal always starts with a
                // pulse.
                if (signal.durations.empty())
                    break;
                if (value >= silenceMicroseconds)
                    return finished();
                append(signal.durations, false, value);
                break;
            case LIRC_MODE2_TIMEOUT:
                // The space so far; the whole gap comes as a space before the next pulse, if any.
                if (!signal.durations.empty() && value >= silenceMicroseconds)
                    return finished();
                break;
            case LIRC_MODE2_FREQUENCY:
                // A receiver reports the carrier once a signal; a later report in the same recording is
                // not the signal's (the kernel's loopback device reports its trailing silence as one).
                if (value && !signal.carrier)
                    signal.carrier = value;
                break;
            case LIRC_MODE2_OVERFLOW:
                signal.overflowed = true;
                return finished();
            }
            // Checked after each sample, so a batch is cut at the limit even partway through.
            if (signal.durations.size() >= maximumValues)
                return finished();
        }
    }
}

} // namespace sampler
