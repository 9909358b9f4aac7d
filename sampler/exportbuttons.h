#pragma once

#include "commandwords.h"
#include "failure.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sampler {

// Writes the signals of the command's button files to `out` in the command's format, each named by its
// button's caption (made unique): a signal that decodes to one code as that protocol where the format
// has one, its timings otherwise. A file that holds no sample, or a signal the format cannot carry, is
// named in `notices` and left out; then the run fails with EX_DATAERR, after writing the rest.
Result<void> exportButtons(const ExportCommand &command, std::FILE *out, std::vector<std::string> &notices);

} // namespace sampler
