#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A terminal emulator that opens a window running one program, and the words it needs for that.
struct Terminal
{
    QString path;
    QString name;                  // the terminal's own name, for messages: "xterm" also when found as lxterm
    QStringList maximizeArguments; // empty where the terminal has no way to start maximized
    QStringList runArguments;      // what goes before the program and its arguments
};

// The desktop's terminal: the freedesktop xdg-terminal-exec when it is on the PATH, else Debian's
// x-terminal-emulator, else the first of a few common terminals that is on the PATH; nothing when there
// is none. x-terminal-emulator is followed through its links and through Debian's wrappers (lxterm for
// xterm, NAME.wrapper for the terminal NAME), so that a known terminal behind it is started itself, with
// its own words for starting maximized.
std::optional<Terminal> findTerminal();

// The terminal's arguments for running `program` with `arguments` in a new window. Each stays a word of
// its own: nothing is joined into a command string, and no shell is involved.
QStringList terminalArguments(const Terminal &terminal, bool maximized, const QString &program,
                              const QStringList &arguments);
