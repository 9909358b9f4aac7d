#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A terminal emulator that opens a window running one program, and the words it needs for that.
struct Terminal
{
    QString path;
    QString name; // the program started, for messages: "xterm" also when found as lxterm, the link's
                  // target (footclient, say) for a terminal not known here behind x-terminal-emulator
    // For the screens: maximized where the terminal can be, else a window that holds the sampler's help
    // (100 columns by 42 rows); empty where it can do neither.
    QStringList maximizeArguments;
    QStringList runArguments; // what goes before the program and its arguments
    // The program and its arguments go as one string, which the terminal splits as a POSIX shell splits
    // words (tilix, sakura), or hands to the user's shell (terminology).
    bool takesOneCommandString = false;
};

// The desktop's terminal: the freedesktop xdg-terminal-exec when it is on the PATH, else Debian's
// x-terminal-emulator, else the first of a few common terminals that is on the PATH; nothing when there
// is none. x-terminal-emulator is followed through its links and through Debian's wrappers (lxterm for
// xterm, NAME.wrapper for the terminal NAME), so that a known terminal behind it is started itself, with
// its own words for starting maximized.
std::optional<Terminal> findTerminal();

// The terminal's arguments for running `program` with `arguments` in a new window. Each stays a word of
// its own, or where the terminal takes one command string, is quoted in it so that the terminal splits
// it back into the same words; no shell is involved.
QStringList terminalArguments(const Terminal &terminal, bool maximized, const QString &program,
                              const QStringList &arguments);

// What a user does to have another terminal started: one line, a command where there is one.
QString howToChooseAnotherTerminal(const Terminal &terminal);
