#include "launcher.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString desktopOpener = QStringLiteral("xdg-open");

// The program inherits the current folder, where the button files lie, even one deleted meanwhile.
QString startDetached(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QStringLiteral("%1: no executable program of that name is on the PATH").arg(program);

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return QStringLiteral("%1: %2").arg(program, process.errorString());
    return {};
}

} // namespace

QString ProcessLauncher::launch(const CommandLine &commandLine)
{
    QStringList words = commandLine.text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("the command line is empty");
    const QString program = words.takeFirst();

    if (program == Program::editor && QStandardPaths::findExecutable(program).isEmpty() && words.size() == 1) {
        const QString error = startDetached(desktopOpener, {QDir::current().absoluteFilePath(words.first())});
        if (!error.isEmpty())
            return QStringLiteral("%1 is not on the PATH, and %2").arg(program, error);
        return {};
    }
    return startDetached(program, words);
}
