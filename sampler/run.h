#pragma once

#include "commandwords.h"
#include "failure.h"
#include "stopsignals.h"

#include <optional>

namespace sampler {

// Carries out a parsed command on the real devices: finds the port's device, opens it and runs the play,
// the recording, the sample screen or the help screen. Their regular output goes to stdout, notices that
// do not end the run (a damaged settings line, a carrier the device cannot set) to stderr as they arise;
// a failure comes back as a value.
Result<void> runCommand(const Command &command, const StopFlag &stop);

} // namespace sampler
