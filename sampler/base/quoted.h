#pragma once

#include <string>
#include <string_view>

namespace sampler {

// Outside text for a message line, in double quotes, as printable() shows it, long text cut short with
// "..." (never inside a character).
std::string quoted(std::string_view text);

// Outside text as a message may show it on a terminal and on the session bus: valid UTF-8 with no
// control character, so that a file name or a file's bytes can neither move the terminal's cursor nor
// end the line. Control characters become \n, \r, \t or \xNN, and so does each byte that is not part of
// a valid UTF-8 character; everything else is kept. Text that is already printable comes back the same.
std::string printable(std::string_view text);

} // namespace sampler
