#pragma once

#include "padstate.h"

#include <QString>
#include <QStringList>

// The two programs that the pad starts.
enum class Program { Sampler, Editor };

// The name a command line gives the program: "pulsrec.exe" or "notepad.exe".
QString programName(Program program);

// How the started program's window is to be shown.
enum class WindowState { Normal = 1, Minimized = 2, Maximized = 3 };

// Whether the sampler speaks to the user on a command line, so that its console must be seen.
enum class Console {
    Hidden, // a play, and the editor
    Wanted, // the record prompt: without a terminal, the recording still runs, unseen
    Needed, // the two screens, which are nothing but what they show
};

// A command line for the sampler or the editor, with the window state it is started in. `words` is the
// line split at blanks: the program's name, then the arguments that the program receives. The first word
// is the program's name unless a token without its leading blank has run into it.
struct CommandLine
{
    Program program;
    QStringList words;
    WindowState windowState;
    Console console = Console::Hidden;

    // The line as it is written: its words with one blank between each.
    QString text() const { return words.join(u' '); }

    bool operator==(const CommandLine &) const = default;
};

// Each line is its pieces run together, then split at blanks: the tokens bring their own leading blanks,
// nothing is added, and a token without its blank runs into the word before it.
CommandLine playCommandLine(const PadState &state);
CommandLine sampleCommandLine(const PadState &state);
CommandLine editCommandLine(const PadState &state);
CommandLine sampleScreenCommandLine(const PadState &state);
CommandLine helpCommandLine();
