#pragma once

#include "failure.h"
#include "row.h"

#include <string>
#include <string_view>
#include <vector>

namespace sampler {

// A command of the sampler alone, which the pad never sends: what button files hold.
struct DescribeCommand
{
    std::vector<std::string> files; // any paths: describing only reads
    static const CommandRow<DescribeCommand> row;
};

Result<DescribeCommand> parseDescribe(Words words);
// One file's failure is the run's; of several, each that holds no sample is a notice, and the run fails
// after describing the rest.
Result<void> runDescribe(const DescribeCommand &command, const StopFlag &stop);

// The pad's button files are buttN.but, so no form it sends begins with a word of the sampler's own.
inline constexpr std::string_view describeNames[] = {"describe"};
inline constexpr Usage describeUsages[] = {{"describe FILE...", "what button files hold"}};
inline constexpr CommandRow<DescribeCommand> DescribeCommand::row{
    .names = describeNames,
    .sentBy = SentBy::person,
    .usages = describeUsages,
    .notDone = "Button file not described",
    .parse = parseDescribe,
    .run = runDescribe,
};

// What a button file holds, for a person: its caption and tooltip as the pad shows them, then its
// signal: how many pulses and spaces, how long, at which carrier, and what it decodes to. A file that
// holds no sample fails as a play of it would.
Result<std::string> describeButtonFile(std::string_view file, std::string_view fileName);

} // namespace sampler
