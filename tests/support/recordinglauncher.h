#pragma once

#include "commandlinetesting.h"
#include "core/launcher.h"

#include <QList>

// Records every command line it is given instead of starting anything; fails while `failure` is set.
class RecordingLauncher : public Launcher
{
public:
    std::optional<QString> launch(const CommandLine &commandLine) override
    {
        launched.append(commandLine);
        return failure;
    }

    QList<CommandLine> launched;
    std::optional<QString> failure;
};
