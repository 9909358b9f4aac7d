#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "row.h"
#include "stopsignals.h"

#include <cstdio>
#include <string_view>

namespace sampler {

// A command of the sampler alone: a whole remote learned key by key into the free buttons from `from` on.
struct LearnCommand
{
    unsigned port = 0;
    unsigned from = 1;
    static const CommandRow<LearnCommand> row;
};

// learn PORT [--from N]
Result<LearnCommand> parseLearn(Words words);
// Through the port's device, asking on stdin and answering on stdout.
Result<void> runLearn(const LearnCommand &command, const StopFlag &stop);

inline constexpr std::string_view learnNames[] = {"learn"};
inline constexpr Usage learnUsages[] = {{"learn PORT [--from N]", "a remote learned key by key"}};
inline constexpr CommandRow<LearnCommand> LearnCommand::row{
    .names = learnNames,
    .sentBy = SentBy::person,
    .usages = learnUsages,
    .notDone = "Remote not learned",
    .parse = parseLearn,
    .run = runLearn,
};

// A remote learned key by key: for each key its name, read from `in` (an empty name or the end of input
// ends the run), then two presses. Two presses alike, the same codes or a raw signal of the same shape,
// fill the next free button from the command's first one; two that differ are asked for again. A press
// that holds no key press is refused and asked for again; a key not pressed in time is passed over.
// Nothing set is overwritten, and every file is written whole. The device's receive settings are put
// back however the run ends; at its end, a table of what was learned. Prompts and the table go to `out`.
Result<void> learnRemote(const LearnCommand &command, IrDevice &device, Clock &clock, const StopFlag &stop,
                         std::FILE *in, std::FILE *out, std::string_view when);

// Whether two presses of one key agree: where either decodes, both decode to the same codes in the same
// order (their repeats aside); else the same number of pulses and spaces, each within a fifth of the other.
bool pressesAlike(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second);

} // namespace sampler
