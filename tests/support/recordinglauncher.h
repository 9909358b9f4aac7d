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
    static const char *const consoles[] = {"", ", console wanted", ", console needed"};
    return QTest::toString(QStringLiteral("%1 (window state %2%3)")
                                   .arg(commandLine.text)
                                   .arg(int(commandLine.windowState))
                                   .arg(QLatin1String(consoles[int(commandLine.console)])));
}
