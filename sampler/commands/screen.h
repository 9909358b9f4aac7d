#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "portmap.h"
#include "row.h"
#include "stopsignals.h"
#include "words.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace sampler {

// PORT !s =n +w, which the pad sends for its Sample Screen: every signal received, live, until Ctrl+C.
struct ScreenCommand
{
    unsigned port = 0;
    RecordParameters parameters;
    static const CommandRow<ScreenCommand> row;
};

Result<ScreenCommand> parseScreen(Words words);
Result<void> runScreen(const ScreenCommand &command, const StopFlag &stop);

inline constexpr Usage screenUsages[] = {{"PORT !s =n +w", "the sample screen, until Ctrl+C"}};
inline constexpr CommandRow<ScreenCommand> ScreenCommand::row{
    .names = {},
    .sentBy = SentBy::pad,
    .usages = screenUsages,
    .notDone = "Sample screen not shown",
    .parse = parseScreen,
    .run = runScreen,
};

// The sample screen: the devices found and what each can do, which one the port means, the parameters;
// then one block per received signal, until a stop signal (a normal end) or until the device goes away.
// Receive settings changed for it are put back at the end.
Result<void> runSampleScreen(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices,
                                       IrDevice &device, Clock &clock, const StopFlag &stop, std::FILE *out);

// One line that pictures the pulses (#) and spaces (_) of a signal in `width` columns; a pulse shorter
// than a column still shows.
std::string signalPicture(std::span<const std::uint32_t> durations, std::size_t width);

} // namespace sampler
