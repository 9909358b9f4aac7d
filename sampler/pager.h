#pragma once

#include "stopsignals.h"

#include <functional>
#include <string>
#include <vector>

namespace sampler {

// Paragraphs laid out for a width: each of one or more lines, every line ending in a line end.
using Layout = std::function<std::vector<std::string>(unsigned width)>;

// The pad sets QUORVANE_WAIT_FOR_ENTER=1 when it opens a terminal for the sampler, so that the user can
// read the last words before the window closes; a sampler run by hand in a terminal does not wait.
bool closingWaitAsked();
inline constexpr const char *closingPrompt = "Press Enter to close this window.";

// Shows the text on standard output, laid out for the terminal's width. On a terminal too small for it,
// a page at a time ("Enter for more"), so that no line scrolls away unread; when the window changes size,
// the page shown is laid out and drawn again for the new size. With `waitToClose`, the closing prompt
// follows the last page and Enter ends. A stop (Ctrl+C) or the end of input ends at once.
void showPaged(const Layout &layout, bool waitToClose, const StopFlag &stop);

// The closing prompt below what the window shows, `shown` laid out for `shownWidth` (0: not for one width);
// Enter, a stop or the end of input ends. When the window changes size, or has changed it since `shown`
// was drawn, its last lines are laid out and drawn again for its width.
void waitToClose(const Layout &shown, std::size_t shownWidth, const StopFlag &stop);

} // namespace sampler
