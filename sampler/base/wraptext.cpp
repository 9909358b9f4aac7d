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

std::string wrapText(std::string_view line, std::size_t width, std::optional<std::size_t> hang)
{
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    const std::size_t hangColumns = hang.value_or(indent);
    std::string wrapped(line.substr(0, indent));
    std::size_t used = indent;
    bool lineHasWord = false;
    for (std::size_t at = indent; at < line.size();) {
        const std::size_t wordStart = std::min(line.find_first_not_of(' ', at), line.size());
        if (wordStart == line.size())
            break; // blanks at the end
        const std::size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
        const std::string_view blanks = line.substr(at, wordStart - at);
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        at = wordEnd;
        if (lineHasWord && used + blanks.size() + columns(word) > width) {
            wrapped += '\n' + std::string(hangColumns, ' ');
            used = hangColumns;
            lineHasWord = false;
        }
        if (lineHasWord) {
            wrapped += blanks;
            used += blanks.size();
        }
        wrapped += word;
        used += columns(word);
        lineHasWord = true;
    }
    return wrapped + '\n';
}

std::string wrapLines(std::string_view text, std::size_t width, std::optional<std::size_t> hang)
{
    std::string lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += wrapText(text.substr(start, end - start), width, hang);
        start = end + 1;
    }
    return lines;
}

} // namespace sampler
