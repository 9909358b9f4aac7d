#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sampler {

// The line broken at blanks into lines of at most `width` columns (a character is a column); the blanks
// between the words of one line stay as written. Each further line begins at column `hang`, by default
// the line's own indent. A word longer than a line stands alone, whole. Ends with a line end.
std::string wrapText(std::string_view line, std::size_t width, std::optional<std::size_t> hang = std::nullopt);

// Each line of the text wrapped as wrapText wraps it.
std::string wrapLines(std::string_view text, std::size_t width, std::optional<std::size_t> hang = std::nullopt);

} // namespace sampler
