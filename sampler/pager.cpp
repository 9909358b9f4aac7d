#include "pager.h"

#include "terminalsize.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <poll.h>
#include <unistd.h>

namespace sampler {

namespace {

volatile std::sig_atomic_t resized = 0;

void noteResize(int)
{
    resized = 1;
}

// Notes SIGWINCH, which is held back except while waiting for a key: a resize between the check and the
// wait is never lost. Puts the signal's handling back as it was.
class ResizeWatch
{
public:
    ResizeWatch()
    {
        struct sigaction action = {};
        action.sa_handler = noteResize;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, &m_previousAction);
        sigset_t winch;
        sigemptyset(&winch);
        sigaddset(&winch, SIGWINCH);
        sigprocmask(SIG_BLOCK, &winch, &m_previousMask);
        resized = 0;
    }
    ~ResizeWatch()
    {
        sigprocmask(SIG_SETMASK, &m_previousMask, nullptr);
        sigaction(SIGWINCH, &m_previousAction, nullptr);
    }
    ResizeWatch(const ResizeWatch &) = delete;
    ResizeWatch &operator=(const ResizeWatch &) = delete;

    // The mask to wait with: SIGWINCH let through.
    sigset_t waitMask() const
    {
        sigset_t mask = m_previousMask;
        sigdelset(&mask, SIGWINCH);
        return mask;
    }

private:
    struct sigaction m_previousAction = {};
    sigset_t m_previousMask = {};
};

struct Line
{
    std::string text;
    std::size_t paragraph = 0;
};

std::vector<Line> laidOut(const Layout &layout, unsigned width)
{
    std::vector<Line> lines;
    const std::vector<std::string> paragraphs = layout(width);
    for (std::size_t paragraph = 0; paragraph < paragraphs.size(); ++paragraph) {
        const std::string &text = paragraphs[paragraph];
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size() - 1);
            lines.push_back({text.substr(start, end + 1 - start), paragraph});
            start = end + 1;
        }
    }
    return lines;
}

enum class Key { Enter, Resized, End };

// Waits for a line typed on standard input, a resize or a stop.
Key waitForKey(const sigset_t &mask, const StopFlag &stop)
{
    for (;;) {
        if (stop)
            return Key::End;
        if (resized) {
            resized = 0;
            return Key::Resized;
        }
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &mask) < 0) {
            if (errno == EINTR)
                continue;
            return Key::End;
        }
        char c = 0;
        ssize_t got = 0;
        while ((got = read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') {
        }
        if (got == 1)
            return Key::Enter;
        if (got < 0 && errno == EINTR)
            continue;
        return Key::End;
    }
}

// The signals a wait lets through: on a terminal, a resize as well, watched until `watch` ends.
sigset_t watchResizes(bool terminal, std::optional<ResizeWatch> &watch)
{
    sigset_t mask = {};
    if (terminal) {
        watch.emplace();
        mask = watch->waitMask();
    } else {
        sigprocmask(SIG_SETMASK, nullptr, &mask);
    }
    return mask;
}

} // namespace

bool closingWaitAsked()
{
    const char *asked = std::getenv("QUORVANE_WAIT_FOR_ENTER");
    return asked && std::strcmp(asked, "1") == 0 && isatty(STDIN_FILENO);
}

void showPaged(const Layout &layout, bool waitToClose, const StopFlag &stop)
{
    const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    std::optional<ResizeWatch> watch;
    const sigset_t mask = watchResizes(terminal, watch);

    std::size_t width = terminalSize(STDOUT_FILENO).columns;
    std::vector<Line> lines = laidOut(layout, unsigned(width));
    std::size_t top = 0; // the first line of the page shown
    bool redraw = false;
    for (;;) {
        const TerminalSize size = terminalSize(STDOUT_FILENO);
        if (size.columns != width) {
            const std::size_t paragraph = top < lines.size() ? lines[top].paragraph : 0;
            width = size.columns;
            lines = laidOut(layout, unsigned(width));
            top = std::size_t(std::find_if(lines.begin(), lines.end(),
                                           [paragraph](const Line &line) { return line.paragraph >= paragraph; })
                              - lines.begin());
        }
        // One row is kept for the prompt; a terminal that tells no height gets the whole text.
        const std::size_t room = terminal && size.rows > 1 ? size.rows - 1 : lines.size();
        if (redraw) {
            std::fputs("\033[H\033[2J", stdout);
            top = std::min(top, lines.size() > room ? lines.size() - room : 0); // a last page fills the screen
        }
        const std::size_t end = std::min(lines.size(), top + room);
        for (std::size_t i = top; i < end; ++i)
            std::fputs(lines[i].text.c_str(), stdout);
        const bool more = end < lines.size();
        if (!more && !waitToClose) {
            std::fflush(stdout);
            return;
        }
        if (!more && (!terminal || end - top + 1 < size.rows))
            std::fputs("\n", stdout); // a blank line before the closing prompt where there is room for it
        std::fputs(more ? "Enter for more" : closingPrompt, stdout);
        std::fflush(stdout);
        switch (waitForKey(mask, stop)) {
        case Key::Enter:
            if (!more)
                return;
            std::fputs("\033[A\033[2K\r", stdout); // the prompt's line, which Enter left behind
            top = end;
            redraw = false;
            break;
        case Key::Resized:
            redraw = true;
            break;
        case Key::End:
            std::fputs("\n", stdout);
            std::fflush(stdout);
            return;
        }
    }
}

void waitToClose(const Layout &shown, std::size_t shownWidth, const StopFlag &stop)
{
    const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    std::optional<ResizeWatch> watch;
    const sigset_t mask = watchResizes(terminal, watch);
    // A window that grew before the watch began, as one that maximizes just after the sampler spoke.
    bool redraw = terminal && shownWidth != 0 && terminalSize(STDOUT_FILENO).columns != shownWidth;
    if (!redraw)
        std::fputs("\n", stdout);
    for (;;) {
        if (redraw) {
            const TerminalSize size = terminalSize(STDOUT_FILENO);
            const std::vector<Line> lines = laidOut(shown, unsigned(size.columns));
            // Two rows are kept: a blank one and the prompt's.
            const std::size_t room = size.rows > 2 ? size.rows - 2 : lines.size();
            std::fputs("\033[H\033[2J", stdout);
            for (std::size_t i = lines.size() > room ? lines.size() - room : 0; i < lines.size(); ++i)
                std::fputs(lines[i].text.c_str(), stdout);
            std::fputs("\n", stdout);
        }
        std::fputs(closingPrompt, stdout);
        std::fflush(stdout);
        const Key key = waitForKey(mask, stop);
        if (key == Key::End) {
            std::fputs("\n", stdout);
            std::fflush(stdout);
        }
        if (key != Key::Resized)
            return;
        redraw = true;
    }
}

} // namespace sampler
