#pragma once

#include <cstddef>

namespace sampler {

struct TerminalSize
{
    std::size_t columns = 0;
    std::size_t rows = 0; // 0 when the terminal does not tell
};

// The size of the terminal that `descriptor` writes to, read each time since a window may change it:
// from the terminal itself, else the width from COLUMNS, else 80 columns of unknown height.
TerminalSize terminalSize(int descriptor);

} // namespace sampler
