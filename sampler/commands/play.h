#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "row.h"
#include "samplefile.h"
#include "stopsignals.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sampler {

// FILE PORT, which the pad sends for a click: the sample stored in FILE played through the port's device.
struct PlayCommand
{
    std::string file;
    unsigned port = 0; // n of "Cn"
    static const CommandRow<PlayCommand> row;
};

Result<PlayCommand> parsePlay(Words words);
// The file first: a bad file is reported whether or not the device is there. A signal of a protocol with
// a toggle bit goes out as a new press (toggles.h).
Result<void> runPlay(const PlayCommand &command, const StopFlag &stop);

inline constexpr Usage playUsages[] = {{"FILE PORT", "play the sample stored in FILE"}};
inline constexpr CommandRow<PlayCommand> PlayCommand::row{
    .names = {},
    .sentBy = SentBy::pad,
    .usages = playUsages,
    .notDone = "Sample not played",
    .parse = parsePlay,
    .run = runPlay,
};

// Reads and parses a button file. A missing or unreadable file is EX_NOINPUT; a bad or empty body is
// the parser's EX_DATAERR.
Result<Signal> loadSample(const std::string &file);

// Sends a sample through the device: its carrier where the device can set one (else a notice that the
// device's own is used), then the values in pieces the kernel accepts, each space between two pieces
// waited out. `where` names the port and device in messages.
Result<void> playSample(const Signal &sample, IrDevice &device, Clock &clock, const StopFlag &stop,
                                  std::string_view where, std::vector<std::string> &notices);

} // namespace sampler
