#pragma once

#include <string>
#include <string_view>

namespace sampler {

// Outside text for a message line, in double quotes: control characters shown as '?', so that a word or a
// file's line cannot move the terminal's cursor or end the line, and long text cut short with "...".
std::string quoted(std::string_view text);

// The same without quotes and whole, for a name that a message begins with.
std::string printable(std::string_view text);

} // namespace sampler
