#pragma once

#include "commandlines.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Starts a command line and returns at once, without waiting for the program.
class Launcher : public QObject
{
    Q_OBJECT

public:
    // Returns nothing when the program was started, otherwise what went wrong, naming the program.
    virtual std::optional<QString> launch(const CommandLine &commandLine) = 0;

signals:
    // A program that launch() started has failed at once after all; the text names it and says why.
    void failedAfterStart(const QString &error);
    // A sampler run that nobody sees failed, and the desktop could not show the notification it sent: its
    // summary and reason, for the pad to show.
    void failedUnseen(const QString &summary, const QString &reason);
};

// Starts programs as separate processes in the current folder, never through a shell: the command line's
// program, looked up on the PATH by its name, gets the line's other words as its arguments, taken
// literally. A line whose first word is not its program's name (a token without its leading blank has run
// into it) names no program that the pad starts, and is an error.
//
// The sampler is a console program. Where it speaks to the user (its record prompt and its two screens)
// it runs in a new terminal window, maximized for window state 3 where the terminal can do that (else as
// large as the help needs), and waits for Enter before it ends (QUORVANE_WAIT_FOR_ENTER=1). The terminal
// is watched for its first moments: one that fails at once is reported by failedAfterStart, naming the
// program started and, on a line of its own, how to choose another terminal. Without any terminal, a
// recording starts as a play does, with no window, while the two screens, which are nothing without one,
// are not started: the error says which packages give a terminal. When no sampler is on the PATH, the one
// that comes with the pad is used.
//
// A sampler run without a terminal (a play) is asked to say a failure as a desktop notification
// (QUORVANE_NOTIFY=1). It is watched until it ends: what it wrote on its standard error goes on to the
// pad's, and a notification that it could not show, which it then writes there too, is reported by
// failedUnseen.
//
// The editor named in edit command lines rarely exists here: when it is not on the PATH, the file it
// would open goes to the desktop's default application through xdg-open instead. Qt's desktop services
// would reach no further: outside a Flatpak or Snap sandbox they run xdg-open themselves, and inside one
// the sandbox supplies an xdg-open that hands the file to the host (Flatpak's through the desktop
// portal). They also need QtGui and say nothing of why a start failed.
class ProcessLauncher : public Launcher
{
public:
    // `bundledSampler`: the path of the sampler that comes with the pad.
    explicit ProcessLauncher(QString bundledSampler = {});

    std::optional<QString> launch(const CommandLine &commandLine) override;

private:
    QString findProgram(Program program) const;
    std::optional<QString> startUnseenSampler(const QString &path, const QStringList &arguments,
                                              const QProcessEnvironment &environment);

    QString m_bundledSampler;
};
