#pragma once

#include "row.h"

namespace sampler {

// The protocols that code lines and import know, by their names and parameters.
struct ProtocolsCommand
{
    static const CommandRow<ProtocolsCommand> row;
};

Result<ProtocolsCommand> parseProtocols(Words words);
// The protocols' table on stdout, the user's own protocols among them.
Result<void> runProtocols(const ProtocolsCommand &command, const StopFlag &stop);

inline constexpr std::string_view protocolsNames[] = {"protocols"};
inline constexpr Usage protocolsUsages[] = {{"protocols", "the protocols that code lines name"}};
inline constexpr CommandRow<ProtocolsCommand> ProtocolsCommand::row{
    .names = protocolsNames,
    .sentBy = SentBy::person,
    .usages = protocolsUsages,
    .notDone = "Protocols not listed",
    .parse = parseProtocols,
    .run = runProtocols,
};

} // namespace sampler
