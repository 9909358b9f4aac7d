#pragma once

#include <string>

namespace sampler {

// The help screen, usage first, made to be read whole in a terminal of 80 columns and 24 lines: the four
// forms, the words they take, how to pin a port. The file format and the exit statuses are in the
// manual page. Lines are broken at blanks to fit `width` columns, never inside a word (a word longer
// than a line stands alone); a broken line goes on at its own indent.
std::string helpText(unsigned width);

// The help screen for standard output: the terminal's width when it is one, else 80 columns.
std::string helpText();

} // namespace sampler
