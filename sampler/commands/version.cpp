/*
 * Parses the version command, which takes no further words, and prints the program's name and the
 * version given at build on stdout.
 */
#include "version.h"

#include "quoted.h"
#include "words.h"

#include <cstdio>

namespace sampler {

Result<VersionCommand> parseVersion(Words words)
{
    if (words.size() > 1)
        return usageError("word " + quoted(words[1]) + ": nothing may follow " + std::string(words[0]));
    return VersionCommand{};
}

Result<void> runVersion(const VersionCommand &, const StopFlag &)
{
    std::puts("quorvane-sampler " QUORVANE_VERSION);
    return std::nullopt;
}

} // namespace sampler
