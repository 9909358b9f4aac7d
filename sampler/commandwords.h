#pragma once

#include "commands/describe.h"
#include "commands/exportbuttons.h"
#include "commands/help.h"
#include "commands/importbuttons.h"
#include "commands/learn.h"
#include "commands/play.h"
#include "commands/plot.h"
#include "commands/protocollist.h"
#include "commands/record.h"
#include "commands/row.h"
#include "commands/screen.h"
#include "commands/version.h"
#include "failure.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler {

// Every command of the sampler, in the order of the help: the pad's first. Each brings its row (row.h),
// which everything below reads.
using Command = std::variant<PlayCommand, RecordCommand, ScreenCommand, HelpCommand, DescribeCommand,
                             ProtocolsCommand, ImportCommand, ExportCommand, LearnCommand, PlotCommand,
                             VersionCommand>;

template <class... Parsed>
consteval bool everyRowComplete(std::variant<Parsed...> *)
{
    return (CommandWithARow<Parsed> && ...);
}
static_assert(everyRowComplete(static_cast<Command *>(nullptr)),
              "each command gives its row: names, sender, usages, what a failure did not do, parse and run");

// Calls `visit` with each command's row in the order above, until it returns true; whether one did.
template <class Visit>
constexpr bool anyRow(Visit &&visit)
{
    return [&]<class... Parsed>(std::variant<Parsed...> *) {
        return (visit(Parsed::row) || ...);
    }(static_cast<Command *>(nullptr));
}

// The words after the program name: the pad's forms, FILE PORT | FILE q PORT !s =n +w | PORT !s =n +w |
// ? (or --help), told apart by their shape (commands/words.h), and each other command by its first word.
// Anything else is EX_USAGE with a line that names the offending word.
Result<Command> parseCommandWords(Words words);

// Every form, a line each: "usage: quorvane-sampler FILE PORT" and "play the sample stored in FILE", ...
// The purpose goes in `column`; words that reach into it have their purpose behind them where the line
// has room, else on a line of its own.
struct UsageLine
{
    std::string words; // with the lead, "usage: " or blanks
    std::string purpose;
    std::size_t column = 0;
};
std::vector<UsageLine> usageLines();

// For a usage error: the usage line of the one form that the words concern (the likeliest where the pad's
// forms are alike), and where every form is told: two lines, without a line end.
std::string usageOf(Words words);

// The command line that records into the file of a play or a recording, as a user types it:
// "quorvane-sampler FILE q PORT !s =n +w" with the command's own port and parameters, a play's being the
// defaults. Empty for the other forms, which name no file.
std::string recordingCommandLine(const Command &command);

} // namespace sampler
