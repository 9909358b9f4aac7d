#pragma once

#include "failure.h"
#include "row.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sampler {

// A run of signal numbers, first to last, both included.
struct SignalRange
{
    std::size_t first = 1;
    std::size_t last = 1;
};

// Every signal of other IR tools' files into button files, from button `from` upward; or, with `list`,
// only the numbered list of them. The signals are numbered through the files in order, from 1.
struct ImportCommand
{
    unsigned from = 1;
    bool replace = false; // write over set buttons too
    std::vector<std::string> files;
    bool list = false;
    std::vector<SignalRange> signalNumbers = {}; // only these numbers; every signal when empty
    bool again = false; // a signal that a button holds already, imported from the same line, goes on another
    static const CommandRow<ImportCommand> row;
};

// import [--from N] [--replace] [--again] [--signals N-M,...] FILE...
// import --list [--signals N-M,...] FILE...
Result<ImportCommand> parseImport(Words words);
// Into the current folder, the table on stdout.
Result<void> runImport(const ImportCommand &command, const StopFlag &stop);

inline constexpr std::string_view importNames[] = {"import"};
inline constexpr Usage importUsages[] = {
    {"import [--from N] [--replace] [--again] [--signals N-M,...] FILE...", "other tools' files as buttons"},
    {"import --list [--signals N-M,...] FILE...", "the signals that import would take, numbered"},
};
inline constexpr CommandRow<ImportCommand> ImportCommand::row{
    .names = importNames,
    .sentBy = SentBy::person,
    .usages = importUsages,
    .notDone = "Buttons not imported",
    .parse = parseImport,
    .run = runImport,
};

// Writes one button file per signal of the command's files into the current folder, buttN.but from
// `from` upward, passing over set buttons (files that exist) unless `replace`, up to button 50. Prints a
// table to `out`: button, caption, what it holds, and where it came from. An entry that cannot be read or
// written, and the signals that found no button, are named in `notices`; then the run fails with
// EX_DATAERR, after importing the rest. A signal that a button holds already, imported from the same line
// of the same file, is not put on a second button unless `again`: a notice says so, and the run succeeds.
// Every button file is written atomically. A listing fails when nothing in it can be imported.
Result<void> importButtons(const ImportCommand &command, std::FILE *out, std::vector<std::string> &notices);

} // namespace sampler
