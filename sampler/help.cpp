#include "help.h"

#include <algorithm>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

namespace sampler {

namespace {

// One line of the help as written, and the column at which it goes on when it has to be broken.
struct HelpLine
{
    std::size_t hang;
    std::string_view text;
};

constexpr unsigned defaultWidth = 80;

constexpr HelpLine helpLines[] = {
    {45, "usage: quorvane-sampler FILE PORT            play the sample stored in FILE"},
    {45, "       quorvane-sampler FILE q PORT !s =n +w record a new sample into FILE"},
    {45, "       quorvane-sampler PORT !s =n +w        the sample screen, until Ctrl+C"},
    {45, "       quorvane-sampler ?                    this help"},
    {0, "It records and plays infrared signals through the kernel's IR devices; the pad starts it as "
        "pulsrec.exe."},
    {0, ""},
    {6, "FILE  a button file in the current folder, such as butt7.but"},
    {6, "PORT  Cn: the n-th infrared device, /sys/class/rc/rc0, rc1, ... in number order"},
    {6, "!s    silent count: a silence of s ms ends a recording (100: one key press)"},
    {6, "=n    sample size: at most n pulse and space values are kept (2560)"},
    {6, "+w    how long a recording waits for the first pulse, in 1/100 s (1500: 15 s)"},
    {0, "Example: quorvane-sampler butt7.but q C1 !100 =2560 +1500"},
    {0, ""},
    {0, "To pin a port to a device, write in ~/.config/quorvane/sampler.conf:"},
    {2, "  [ports]"},
    {2, "  C2=/dev/lirc1"},
    {0, "Opening /dev/lirc* needs the device's group, on Debian \"video\"."},
    {0, "The file format, the exit statuses and more: man quorvane-sampler"},
};

// Appends `line` broken at blanks into lines of at most `width` columns where its words allow.
void appendBroken(std::string &out, const HelpLine &line, std::size_t width)
{
    std::string_view rest = line.text;
    std::size_t lead = 0; // the blanks put before a piece: none for the first, which brings its own
    while (true) {
        const std::size_t room = width > lead ? width - lead : 1;
        std::size_t end = rest.size();
        if (rest.size() > room) {
            const std::size_t firstWord = rest.find_first_not_of(' ');
            std::size_t blank = rest.rfind(' ', room);
            if (blank == std::string_view::npos || blank < firstWord)
                blank = rest.find(' ', firstWord); // a word longer than the line stands alone
            end = std::min(blank, rest.size());
        }
        std::string_view piece = rest.substr(0, end);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        out.append(lead, ' ');
        out += piece;
        out += '\n';
        rest.remove_prefix(end);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        if (rest.empty())
            return;
        lead = std::min(line.hang, width * 3 / 5); // a narrow terminal keeps room for words
    }
}

} // namespace

std::string helpText(unsigned width)
{
    std::string text;
    for (const HelpLine &line : helpLines)
        appendBroken(text, line, width);
    return text;
}

std::string helpText()
{
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return helpText(size.ws_col);
    return helpText(defaultWidth);
}

} // namespace sampler
