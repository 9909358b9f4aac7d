#include "stopsignals.h"

#include <initializer_list>

namespace sampler {

namespace {

StopFlag stopRequested = 0;

extern "C" void requestStop(int signal)
{
    stopRequested = signal;
}

} // namespace

StopFlag &installStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // SIGHUP: the terminal window that the pad opened was closed.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
    return stopRequested;
}

} // namespace sampler
