#include "commandlines.h"

CommandLine playCommandLine(const PadState &state)
{
    return {Program::sampler + u' ' + state.buttonfile + state.port, WindowState::Minimized};
}

CommandLine sampleCommandLine(const PadState &state)
{
    return {Program::sampler + u' ' + state.buttonfile + QStringLiteral(" q") + state.port
                    + state.silentcount + state.samplesize + state.timeoutcursorposition,
            WindowState::Minimized, Console::Wanted};
}

CommandLine editCommandLine(const PadState &state)
{
    return {Program::editor + u' ' + state.buttonfile, WindowState::Normal};
}

CommandLine sampleScreenCommandLine(const PadState &state)
{
    return {Program::sampler + state.port + state.silentcount + state.samplesize
                    + state.timeoutcursorposition,
            WindowState::Maximized, Console::Needed};
}

CommandLine helpCommandLine()
{
    return {Program::sampler + QStringLiteral(" ?"), WindowState::Maximized, Console::Needed};
}
