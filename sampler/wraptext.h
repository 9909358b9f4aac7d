#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sampler {

// The line broken at blanks into lines of at most `width` columns (a character is a column), each
// further line indented as the first one is; a word longer than a line stands alone, whole. Ends with a
// line end.
std::string wrapText(std::string_view line, std::size_t width);

} // namespace sampler
