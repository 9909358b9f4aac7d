#include "help.h"

#include "commandwords.h"
#include "pager.h"
#include "quoted.h"
#include "words.h"
#include "wraptext.h"

#include <algorithm>
#include <string_view>

namespace sampler {

namespace {

// One line of the help as written, and the column at which it goes on when it has to be broken.
struct HelpLine
{
    std::size_t hang;
    std::string_view text;
};

// What the pad's controls do, before the command forms that they start.
constexpr HelpLine padLines[] = {
    {0, "Records and plays IR signals through Linux's IR devices; the pad's pulsrec.exe."},
    {0, ""},
    {0, "The pad's 50 buttons are the files butt1.but ... butt50.but in its folder."},
    {20, "  click             plays the button's signal through the port chosen"},
    {20, "  shift+click       records the button: clear \"Samples locked\" first, then"
         " press the remote's key at the receiver"},
    {20, "  right click       opens the button's file in a text editor (unlocked too)"},
    {20, "  Refresh Captions  shows the captions the files hold now"},
    {20, "  Select COM Port   which infrared device: COM1 is the first (C1), and so on"},
    {20, "  the sliders       set the words !s (\"chars for sample timeout\"), =n (\"sample"
         " size\") and +w (\"position of timeout cursor\"), below"},
    {0, "A button without a file plays nothing. To fill the pad from a remote that others published (Flipper,"
        " LIRC, Pronto or Broadlink codes), in the pad's folder:"},
    {2, "  quorvane-sampler import FILE..."},
    {0, ""},
};

// The words of the command forms, and where the rest is written.
constexpr HelpLine wordLines[] = {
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

std::vector<std::string> helpParagraphs(unsigned width)
{
    // A broken line keeps room for words on a narrow terminal.
    auto hang = [width](std::size_t column) { return std::min<std::size_t>(column, width * 3 / 5); };
    std::vector<std::string> paragraphs;
    for (const HelpLine &line : padLines)
        paragraphs.push_back(wrapText(line.text, width, hang(line.hang)));
    for (const UsageLine &line : usageLines()) {
        if (line.purpose.empty()) {
            paragraphs.push_back(wrapText(line.words, width, hang(0)));
        } else if (line.words.size() + 2 <= line.column) {
            paragraphs.push_back(wrapText(line.words + std::string(line.column - line.words.size(), ' ') + line.purpose,
                                          width, hang(line.column)));
        } else if (line.words.size() + 2 + line.purpose.size() <= width) {
            paragraphs.push_back(line.words + "  " + line.purpose + '\n');
        } else {
            const std::size_t lead = line.words.find_first_not_of(' ');
            paragraphs.push_back(wrapText(line.words, width, hang(lead + 2))
                                 + wrapText(std::string(line.column, ' ') + line.purpose, width, hang(line.column)));
        }
    }
    for (const HelpLine &line : wordLines)
        paragraphs.push_back(wrapText(line.text, width, hang(line.hang)));
    return paragraphs;
}

std::string helpText(unsigned width)
{
    std::string text;
    for (const std::string &paragraph : helpParagraphs(width))
        text += paragraph;
    return text;
}

Result<HelpCommand> parseHelp(Words words)
{
    if (words.size() > 1)
        return usageError("word " + quoted(words[1]) + ": nothing may follow " + std::string(words[0]));
    return HelpCommand{};
}

Result<void> runHelp(const HelpCommand &, const StopFlag &stop)
{
    showPaged(helpParagraphs, closingWaitAsked(), stop);
    return std::nullopt;
}

} // namespace sampler
