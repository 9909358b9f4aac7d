#pragma once

// The text form of a signal that button files, Linux's ir-ctl and LIRC's mode2 share.

#include "failure.h"
#include "irsignal.h"
#include "protocols.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sampler {

// What one signal may hold, so that a damaged or hostile file cannot exhaust memory.
constexpr std::size_t maxSignalValues = 65536;
constexpr std::uint32_t maxDuration = 0xffffff; // microseconds: the most that a LIRC sample carries
constexpr std::uint32_t maxCarrier = 1000000;   // Hz

// Reads one signal line by line. The lines, with blanks and tabs around them ignored:
//   carrier N        the carrier in Hz, 1 to maxCarrier; at most one value per signal
//   duty_cycle N     the carrier's duty cycle in percent, 1 to 99
//   pulse N, space N microseconds, 1 to maxDuration
//   timeout N        a space, or the end of the signal when timeoutEnds is set (as mode2 writes it)
//   +N -N ...        pulses and spaces on one line
//   scancode P:0xH   one frame of a protocol, followed by the protocol's silence between frames
//   code NAME P=V... one frame of a protocol by its published name and parameters, as scancode
//   # ..., // ...    comments; blank lines
// Consecutive pulses (or spaces) add up, to at most maxDuration; leading and trailing spaces are dropped.
// Without a carrier line the carrier is that of the first scancode's protocol, or none.
class KeywordBody
{
public:
    struct Options
    {
        bool timeoutEnds = false;
        std::optional<std::uint32_t> longestPulse; // microseconds; a longer pulse is refused
    };

    explicit KeywordBody(Options options) : m_options(options) {}

    // Reads the line numbered `number` (which only names an earlier line in a message). A failure is
    // EX_DATAERR and says why, without the file and line, which the caller knows.
    Result<void> readLine(std::string_view line, std::size_t number);
    // Whether a timeout line ended the signal (with timeoutEnds).
    bool ended() const { return m_ended; }
    // Whether no pulse has come yet.
    bool empty() const { return m_signal.durations.empty(); }
    // The signal read so far, its trailing space dropped.
    Signal finish();

    // Whether the line is one of the forms above and more than a comment or a blank line.
    static bool isBodyLine(std::string_view line);

private:
    Result<void> readValue(bool pulse, std::string_view digits, std::string_view word);
    Result<void> readRaw(std::string_view line);
    Result<void> readScancode(std::string_view text);
    Result<void> readCode(std::string_view text);
    Result<void> appendFrame(const Scancode &scancode, std::string_view text);
    Result<void> readCarrier(std::string_view digits);
    Result<void> readDutyCycle(std::string_view digits);
    Result<void> append(bool pulse, std::uint32_t value);

    Options m_options;
    std::size_t m_line = 0;
    Signal m_signal;
    std::size_t m_carrierLine = 0;
    std::optional<std::uint32_t> m_scancodeCarrier;
    bool m_ended = false;
};

} // namespace sampler
