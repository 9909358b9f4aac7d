#include "transcript.h"

#include "terminalsize.h"
#include "wraptext.h"

#include <deque>

#include <unistd.h>

namespace sampler {

namespace {

// More than the tallest window shows: a sample screen that runs for hours keeps only its last signals.
constexpr std::size_t kept = 500;

// One terminal per process, as the process has one standard output and one standard error.
std::deque<Paragraph> &shown()
{
    static std::deque<Paragraph> paragraphs;
    return paragraphs;
}

} // namespace

void show(std::FILE *out, Paragraph paragraph)
{
    std::fputs(paragraph(terminalSize(fileno(out)).columns).c_str(), out);
    std::fflush(out);
    if (!isatty(fileno(out)))
        return;
    shown().push_back(std::move(paragraph));
    if (shown().size() > kept)
        shown().pop_front();
}

void say(std::FILE *out, std::string_view message, std::optional<std::size_t> hang)
{
    if (!isatty(fileno(out))) {
        std::fwrite(message.data(), 1, message.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
        return;
    }
    show(out, [text = std::string(message), hang](std::size_t width) { return wrapLines(text, width, hang); });
}

std::vector<std::string> shownOnTerminal(unsigned width)
{
    std::vector<std::string> paragraphs;
    for (const Paragraph &paragraph : shown())
        paragraphs.push_back(paragraph(width));
    return paragraphs;
}

} // namespace sampler
