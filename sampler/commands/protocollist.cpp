/*
 * Parses and runs the protocols command, which takes no further words and prints the protocol
 * table on stdout.
 */
#include "protocollist.h"

#include "protocols.h"
#include "quoted.h"
#include "words.h"

#include <cstdio>

namespace sampler {

Result<ProtocolsCommand> parseProtocols(Words words)
{
    // words[0] is the command word itself.
    if (words.size() > 1)
        return usageError("word " + quoted(words[1]) + ": nothing may follow protocols");
    return ProtocolsCommand{};
}

Result<void> runProtocols(const ProtocolsCommand &, const StopFlag &)
{
    std::fputs(protocolTable().c_str(), stdout);
    return std::nullopt;
}

} // namespace sampler
