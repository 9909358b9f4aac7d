#pragma once

#include "clock.h"
#include "commandwords.h"
#include "failure.h"
#include "irdevice.h"
#include "stopsignals.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sampler {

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
