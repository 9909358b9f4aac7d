/*
 * Breaks one line at spaces to a given width, counting one column per UTF-8 character and
 * repeating the first line's indent on each further line.
 */
#include "wraptext.h"

#include <algorithm>

namespace sampler {

namespace {

std::size_t columns(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80; // UTF-8 continuation bytes take no column
    return count;
}

} // namespace

std::string wrapText(std::string_view line, std::size_t width)
{
    // A line of only spaces is all indent and comes back unchanged, with a line end.
    const std::size_t indentLength = line.find_first_not_of(' ') == std::string_view::npos
                                         ? line.size()
                                         : line.find_first_not_of(' ');
    const std::string indent(line.substr(0, indentLength));
    std::string wrapped = indent;
    std::size_t used = indentLength;
    bool lineHasWord = false;
    for (std::size_t at = indentLength; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string_view word = line.substr(at, end - at);
        at = end + 1;
        // Runs of spaces give empty words, which are skipped, so they shrink to one space.
        if (word.empty())
            continue;
        // The first word on a line is always placed, even if too long. Width 10, "  aaaa bbbb":
        // after "aaaa" 6 columns are used, and 6 + 1 + 4 = 11 moves "bbbb" to a new line.
        if (lineHasWord && used + 1 + columns(word) > width) {
            wrapped += '\n' + indent;
            used = indentLength;
            lineHasWord = false;
        }
        if (lineHasWord) {
            wrapped += ' ';
            ++used;
        }
        wrapped += word;
        used += columns(word);
        lineHasWord = true;
    }
    return wrapped + '\n';
}

} // namespace sampler
