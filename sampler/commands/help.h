#pragma once

#include "row.h"

#include <string>
#include <vector>

namespace sampler {

// ? (or --help, -h), which the pad sends for its Help Screen.
struct HelpCommand
{
    static const CommandRow<HelpCommand> row;
};

Result<HelpCommand> parseHelp(Words words);
// The help a page at a time on a terminal.
Result<void> runHelp(const HelpCommand &command, const StopFlag &stop);

inline constexpr std::string_view helpNames[] = {"?", "--help", "-h"};
inline constexpr Usage helpUsages[] = {{"? or --help", "this help"}};
inline constexpr CommandRow<HelpCommand> HelpCommand::row{
    .names = helpNames,
    .sentBy = SentBy::pad,
    .usages = helpUsages,
    .notDone = "Help not shown",
    .parse = parseHelp,
    .run = runHelp,
};

// The help screen: what the pad's buttons and controls do, then the command forms and the words they
// take, and how to pin a port. The file format and the exit statuses are in the manual page. Each line
// as written is one paragraph, broken at blanks to fit `width` columns, never inside a word (a word
// longer than a line stands alone); a broken line goes on at its own indent.
std::vector<std::string> helpParagraphs(unsigned width);

// The paragraphs joined.
std::string helpText(unsigned width);

} // namespace sampler
