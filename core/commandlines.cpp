#include "commandlines.h"

CommandLine playCommandLine(const PadState &state)
{
    return {QStringLiteral("pulsrec.exe ") + state.buttonfile + state.port, WindowState::Minimized};
}

CommandLine sampleCommandLine(const PadState &state)
{
    return {QStringLiteral("pulsrec.exe ") + state.buttonfile + QStringLiteral(" q") + state.port
                    + state.silentcount + state.samplesize + state.timeoutcursorposition,
            WindowState::Minimized};
}

CommandLine editCommandLine(const PadState &state)
{
    return {QStringLiteral("notepad.exe ") + state.buttonfile, WindowState::Normal};
}

CommandLine sampleScreenCommandLine(const PadState &state)
{
    return {QStringLiteral("pulsrec.exe") + state.port + state.silentcount + state.samplesize
                    + state.timeoutcursorposition,
            WindowState::Maximized};
}

CommandLine helpCommandLine()
{
    return {QStringLiteral("pulsrec.exe ?"), WindowState::Maximized};
}
