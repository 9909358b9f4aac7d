#pragma once

#include "commandwords.h"
#include "failure.h"
#include "stopsignals.h"

namespace sampler {

// Carries out a parsed command through its row: a play, a recording, the sample screen, the help or any
// command of the sampler's own. Their regular output goes to stdout, notices that do not end the run (a
// damaged settings line, a carrier the device cannot set) to stderr as they arise; a failure comes back
// as a value.
Result<void> runCommand(const Command &command, const StopFlag &stop);

} // namespace sampler
