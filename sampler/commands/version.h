/*
 * Declares the version command's parse and run functions and its row: named --version, sent by a
 * person, with its usage line and the text shown when it fails.
 */
#pragma once

#include "row.h"

namespace sampler {

// --version: the sampler's version, on stdout.
struct VersionCommand
{
    static const CommandRow<VersionCommand> row;
};

Result<VersionCommand> parseVersion(Words words);
Result<void> runVersion(const VersionCommand &command, const StopFlag &stop);

inline constexpr std::string_view versionNames[] = {"--version"};
inline constexpr Usage versionUsages[] = {{"--version", "the version"}};
inline constexpr CommandRow<VersionCommand> VersionCommand::row{
    .names = versionNames,
    .sentBy = SentBy::person,
    .usages = versionUsages,
    .notDone = "Version not shown",
    .parse = parseVersion,
    .run = runVersion,
};

} // namespace sampler
