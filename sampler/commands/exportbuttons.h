#pragma once

#include "failure.h"
#include "row.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sampler {

// Button files written to standard output in another tool's format ("flipper", "pronto", ...).
struct ExportCommand
{
    std::string format;
    std::vector<std::string> files;
    bool decoded = false; // a signal of one code written as that code, not as its timings
    static const CommandRow<ExportCommand> row;
};

// export [--decoded] FORMAT FILE...
Result<ExportCommand> parseExport(Words words);
Result<void> runExport(const ExportCommand &command, const StopFlag &stop);

inline constexpr std::string_view exportNames[] = {"export"};
inline constexpr Usage exportUsages[] = {{"export [--decoded] FORMAT FILE...", "buttons as another tool's file"}};
inline constexpr CommandRow<ExportCommand> ExportCommand::row{
    .names = exportNames,
    .sentBy = SentBy::person,
    .usages = exportUsages,
    .notDone = "Buttons not exported",
    .parse = parseExport,
    .run = runExport,
};

// Writes the signals of the command's button files to `out` in the command's format, in the pad's order
// (by button number; a folder stands for its set buttons), each named by its whole name (the one that
// import keeps in the tooltip, else the caption; made unique): a button of one code line as that code,
// any other as its timings at its own carrier and duty cycle; with `decoded`, a signal that decodes to one
// code as that code where the format has its protocol. A file that holds no sample, or a signal the format cannot carry, is
// named in `notices` and left out; then the run fails with EX_DATAERR, after writing the rest.
Result<void> exportButtons(const ExportCommand &command, std::FILE *out, std::vector<std::string> &notices);

} // namespace sampler
