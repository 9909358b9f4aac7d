#pragma once

#include <string>
#include <vector>

namespace sampler {

// The help screen: what the pad's buttons and controls do, then the command forms and the words they
// take, and how to pin a port. The file format and the exit statuses are in the manual page. Each line
// as written is one paragraph, broken at blanks to fit `width` columns, never inside a word (a word
// longer than a line stands alone); a broken line goes on at its own indent.
std::vector<std::string> helpParagraphs(unsigned width);

// The paragraphs joined.
std::string helpText(unsigned width);

} // namespace sampler
