/*
 * Dispatches each parsed command to its own row's run, with the stop flag.
 */
#include "run.h"

namespace sampler {

Result<void> runCommand(const Command &command, const StopFlag &stop)
{
    return std::visit([&](const auto &parsed) { return parsed.row.run(parsed, stop); }, command);
}

} // namespace sampler
