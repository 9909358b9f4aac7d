#pragma once

#include "padstate.h"

#include <QString>

// The two programs that the pad starts, by the names its command lines give them.
namespace Program {
inline const QString sampler = QStringLiteral("pulsrec.exe");
inline const QString editor = QStringLiteral("notepad.exe");
} // namespace Program

// How the started program's window is to be shown.
enum class WindowState { Normal = 1, Minimized = 2, Maximized = 3 };

// Whether the sampler speaks to the user on a command line, so that its console must be seen.
enum class Console {
    Hidden, // a play, and the editor
    Wanted, // the record prompt: without a terminal, the recording still runs, unseen
    Needed, // the two screens, which are nothing but what they show
};

// A command line for the sampler or the editor, with the window state it is started in.
struct CommandLine
{
    QString text;
    WindowState windowState;
    Console console = Console::Hidden;

    bool operator==(const CommandLine &) const = default;
};

// Each line is its pieces run together: the tokens bring their own leading blanks, nothing is added.
CommandLine playCommandLine(const PadState &state);
CommandLine sampleCommandLine(const PadState &state);
CommandLine editCommandLine(const PadState &state);
CommandLine sampleScreenCommandLine(const PadState &state);
CommandLine helpCommandLine();
