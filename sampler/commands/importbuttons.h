#pragma once

#include "commandwords.h"
#include "failure.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sampler {

// Writes one button file per signal of the command's files into the current folder, buttN.but from
// `from` upward, passing over set buttons (files that exist) unless `replace`, up to button 50. Prints a
// table to `out`: button, caption, what it holds, and where it came from. An entry that cannot be read or
// written, and the signals that found no button, are named in `notices`; then the run fails with
// EX_DATAERR, after importing the rest. A signal that a button holds already, imported from the same line
// of the same file, is not put on a second button unless `again`: a notice says so, and the run succeeds.
// Every button file is written atomically. A listing fails when nothing in it can be imported.
Result<void> importButtons(const ImportCommand &command, std::FILE *out, std::vector<std::string> &notices);

} // namespace sampler
