#pragma once

#include "commandlines.h"

#include <QObject>
#include <QString>

// Starts a command line and returns at once, without waiting for the program.
class Launcher : public QObject
{
    Q_OBJECT

public:
    // Returns an empty text when the program was started, otherwise what went wrong, naming the program.
    virtual QString launch(const CommandLine &commandLine) = 0;

signals:
    // A program that launch() started has failed at once after all; the text names it and says why.
    void failedAfterStart(const QString &error);
};

// Starts programs as separate processes in the current folder. The command line is split into words at
// blanks, with no quoting and never through a shell: the first word is the program, looked up on the
// PATH, and the rest are its arguments, taken literally.
//
// The sampler is a console program. Where it speaks to the user (its record prompt and its two screens)
// it runs in a new terminal window, maximized for window state 3 where the terminal can do that, and
// waits for Enter before it ends (QUORVANE_WAIT_FOR_ENTER=1). The terminal is watched for its first
// moments: one that fails at once is reported by failedAfterStart. Without any terminal, a recording
// starts as a play does, with no window, while the two screens, which are nothing without one, are not
// started: the error says which packages give a terminal. When no sampler is on the PATH, the one that
// comes with the pad is used.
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

    QString launch(const CommandLine &commandLine) override;

private:
    QString findProgram(const QString &program) const;

    QString m_bundledSampler;
};
