#pragma once

#include <csignal>

namespace sampler {

// Set to the signal's number by the SIGINT, SIGTERM, SIGHUP and SIGQUIT handlers. Runs check it and leave their loops,
// so that whatever they changed on a device is put back on the way out; tests pass a flag of their own.
using StopFlag = volatile std::sig_atomic_t;

// Installs the handlers (without SA_RESTART, so that a wait returns early) and returns their flag.
StopFlag &installStopHandlers();

} // namespace sampler
