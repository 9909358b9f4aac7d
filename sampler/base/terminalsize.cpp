#include "terminalsize.h"

#include <cstdlib>

#include <sys/ioctl.h>

namespace sampler {

TerminalSize terminalSize(int descriptor)
{
    winsize size = {};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return {size.ws_col, size.ws_row};
    if (const char *columns = std::getenv("COLUMNS"); columns && std::atoi(columns) > 0)
        return {static_cast<std::size_t>(std::atoi(columns)), 0};
    return {80, 0};
}

} // namespace sampler
