#pragma once

#include "core/launcher.h"

#include <QList>
#include <QTest>

// Records every command line it is given instead of starting anything; fails while `failure` is set.
class RecordingLauncher : public Launcher
{
public:
    QString launch(const CommandLine &commandLine) override
    {
        launched.append(commandLine);
        return failure;
    }

    QList<CommandLine> launched;
    QString failure;
};

inline char *toString(const CommandLine &commandLine)
{
    return QTest::toString(QStringLiteral("%1 (window state %2%3)")
                                   .arg(commandLine.text)
                                   .arg(int(commandLine.windowState))
                                   .arg(commandLine.showsConsole ? QStringLiteral(", console shown") : QString()));
}
