#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "row.h"
#include "stopsignals.h"
#include "words.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sampler {

// FILE q PORT !s =n +w, which the pad sends for a Shift+click: a new sample recorded into FILE.
struct RecordCommand
{
    std::string file;
    unsigned port = 0;
    RecordParameters parameters;
    static const CommandRow<RecordCommand> row;
};

Result<RecordCommand> parseRecord(Words words);
// Records through the port's device, then says what was recorded on stdout.
Result<void> runRecord(const RecordCommand &command, const StopFlag &stop);

inline constexpr Usage recordUsages[] = {{"FILE q PORT !s =n +w", "record a new sample into FILE"}};
inline constexpr CommandRow<RecordCommand> RecordCommand::row{
    .names = {},
    .sentBy = SentBy::pad,
    .usages = recordUsages,
    .notDone = "Sample not recorded",
    .parse = parseRecord,
    .run = runRecord,
};

// Records one signal from the device into the command's file: the file's head kept byte for byte (a new
// head line for a missing or empty file), then the sample in the keyword format. The file is replaced
// atomically and only when a whole signal was received. Returns a one-line summary of what was recorded.
Result<std::string> recordIntoFile(const RecordCommand &command, IrDevice &device,
                                                  Clock &clock, const StopFlag &stop, std::string_view when);

// Why a signal received is no key press, or nothing when it is one: a flash of light, or a key that was
// already held when the recording began, whose repeat codes alone arrived.
std::optional<std::string> whyNotAKeyPress(const Durations &durations);

// The time of recording as a new head line names it: "2026-12-12 22:40".
std::string localMinute();

} // namespace sampler
