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
struct Shown
{
    std::deque<Paragraph> paragraphs;
    std::size_t width = 0;
    bool widthsDiffer = false;
};

Shown &shown()
{
    static Shown terminal;
    return terminal;
}

} // namespace

void show(std::FILE *out, Paragraph paragraph)
{
    const std::size_t width = terminalSize(fileno(out)).columns;
    std::fputs(paragraph(width).c_str(), out);
    std::fflush(out);
    if (!isatty(fileno(out)))
        return;
    Shown &terminal = shown();
    terminal.widthsDiffer = terminal.widthsDiffer || (!terminal.paragraphs.empty() && width != terminal.width);
    terminal.width = width;
    terminal.paragraphs.push_back(std::move(paragraph));
    if (terminal.paragraphs.size() > kept)
        terminal.paragraphs.pop_front();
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
    for (const Paragraph &paragraph : shown().paragraphs)
        paragraphs.push_back(paragraph(width));
    return paragraphs;
}

std::size_t shownWidth()
{
    return shown().widthsDiffer ? 0 : shown().width;
}

} // namespace sampler
