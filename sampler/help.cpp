#include "help.h"

#include "commandwords.h"
#include "wraptext.h"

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
    {0, "Records and plays IR signals through Linux's IR devices; the pad's pulsrec.exe."},
    {0, ""},
    {6, "FILE  a button file in the current folder, such as butt7.but"},
    {6, "PORT  Cn: the n-th infrared device, /sys/class/rc/rc0, rc1, ... in number order"},
    {6, "!s    silent count: a silence of s ms ends a recording (100: one key press)"},
    {6, "=n    sample size: at most n pulse and space values are kept (2560)"},
    {6, "+w    how long a recording waits for the first pulse, in 1/100 s (1500: 15 s)"},
    {0, "Example: quorvane-sampler butt7.but q C1 '!100' =2560 +1500"},
    {0, "To pin a port to a device, write in ~/.config/quorvane/sampler.conf:"},
    {2, "  [ports]"},
    {2, "  C2=/dev/lirc1"},
    {0, "Opening /dev/lirc* needs the device's group, on Debian \"video\"."},
    {0, "The file format, the exit statuses and more: man quorvane-sampler"},
};

} // namespace

std::string helpText(unsigned width)
{
    // A broken line keeps room for words on a narrow terminal.
    auto hang = [width](std::size_t column) { return std::min<std::size_t>(column, width * 3 / 5); };
    std::string text;
    for (const UsageLine &line : usageLines())
        text += wrapText(line.text, width, hang(line.purpose));
    for (const HelpLine &line : helpLines)
        text += wrapText(line.text, width, hang(line.hang));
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
