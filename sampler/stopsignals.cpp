/*
 * Makes SIGINT and SIGTERM store their number in one shared flag instead of ending the process, so
 * loops can check it and stop.
 */
#include "stopsignals.h"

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
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return stopRequested;
}

} // namespace sampler
