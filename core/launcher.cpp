/*
 * Starts a command line's program as a separate process and reports failures either as a returned
 * text or, for failures that only show later, through the launcher's signals. launch() checks that
 * the first word is the program's name, then finds the program, using the bundled sampler only as
 * a fallback. An edit line with one file may go to xdg-open instead. A line that wants a console
 * runs inside a terminal that startWatched() watches. A sampler run with no terminal is watched
 * until it ends, and its standard error is parsed. Every other start is detached and unwatched.
 */
#include "launcher.h"

#include "terminal.h"
#include "watchedstart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

namespace {

const QString desktopOpener = QStringLiteral("xdg-open");
// Set for a sampler run without a terminal, whose failures the sampler then says as a notification.
const QString notifyVariable = QStringLiteral("QUORVANE_NOTIFY");

QString notFound(const QString &program)
{
    return QStringLiteral("%1: no executable program of that name is on the PATH").arg(program);
}

// The program inherits the current folder, where the button files lie, even one deleted meanwhile.
std::optional<QString> startDetached(const QString &path, const QStringList &arguments,
                                     const QProcessEnvironment &environment)
{
    // Standard input comes from the null device, so the detached program never reads the pad's
    // input; a failure names only the file name of the path.
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), process.errorString());
    return std::nullopt;
}

QString notItsName(const QString &firstWord, const QString &program)
{
    return QStringLiteral("%1: not a program that the pad starts; a setting without its leading blank has run "
                          "into the name %2")
            .arg(firstWord, program);
}

QString noTerminal(const QString &program)
{
    return QStringLiteral("%1 shows its screens in a terminal window, and no terminal was found: install one, "
                          "such as the package xterm, gnome-terminal, konsole or xfce4-terminal")
            .arg(program);
}

// What the sampler wrote on its standard error: its usual lines, then, where it could not show a
// notification, the notification's summary behind the marker and the reason's lines indented, as
// sampler/notification.h says.
struct UnseenFailure
{
    QByteArray usualLines;
    QString summary;
    QString reason;
};

UnseenFailure readUnseenFailure(const QByteArray &standardError)
{
    static const QByteArray marker = QByteArrayLiteral("notification not shown: ");
    static const QByteArray indent = QByteArrayLiteral("  ");
    // The last marker counts: it is either at the very start or just after a newline. When there
    // is none, lastIndexOf gives -1 and so at is 0, which the next check rejects. For
    // "warn\nnotification not shown: X\n  why", at is 5.
    const qsizetype at = standardError.startsWith(marker) ? 0 : standardError.lastIndexOf('\n' + marker) + 1;
    if (!standardError.mid(at).startsWith(marker))
        return {standardError, {}, {}};
    // The first line after the marker is the summary, and the lines indented by two blanks that
    // follow it form the reason. The first unindented line ends the reason, and nothing from there
    // on is kept.
    const QList<QByteArray> lines = standardError.mid(at + marker.size()).split('\n');
    QStringList reason;
    for (const QByteArray &line : lines.mid(1)) {
        if (!line.startsWith(indent))
            break;
        reason += QString::fromUtf8(line.mid(indent.size()));
    }
    // usualLines keeps everything before the marker line, including that line's preceding newline.
    return {standardError.left(at), QString::fromUtf8(lines.first()).trimmed(), reason.join(u'\n')};
}

} // namespace

ProcessLauncher::ProcessLauncher(QString bundledSampler) : m_bundledSampler(std::move(bundledSampler)) {}

// A program found on the PATH always wins. Only the sampler falls back to the bundled path, and
// only when that path is an executable file; otherwise the result is empty.
QString ProcessLauncher::findProgram(Program program) const
{
    const QString onThePath = QStandardPaths::findExecutable(programName(program));
    if (!onThePath.isEmpty() || program != Program::Sampler || m_bundledSampler.isEmpty())
        return onThePath;
    const QFileInfo bundled(m_bundledSampler);
    return bundled.isFile() && bundled.isExecutable() ? bundled.absoluteFilePath() : QString();
}

std::optional<QString> ProcessLauncher::launch(const CommandLine &commandLine)
{
    const QString program = programName(commandLine.program);
    // value(0) gives an empty string for a line with no words, so an empty line is reported as a
    // mismatch too.
    if (commandLine.words.value(0) != program)
        return notItsName(commandLine.words.value(0), program);
    const QStringList arguments = commandLine.words.mid(1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A QUORVANE_NOTIFY inherited from the pad's own environment is dropped, so that only the
    // unseen sampler run below gets it.
    environment.remove(notifyVariable);

    const QString path = findProgram(commandLine.program);
    // The xdg-open fallback applies only when the editor is missing and there is exactly one
    // argument; that file is made absolute against the current folder.
    if (path.isEmpty() && commandLine.program == Program::Editor && arguments.size() == 1) {
        const QString opener = QStandardPaths::findExecutable(desktopOpener);
        const std::optional<QString> error = opener.isEmpty()
                ? notFound(desktopOpener)
                : startDetached(opener, {QDir::current().absoluteFilePath(arguments.first())}, environment);
        if (error)
            return QStringLiteral("%1 is not on the PATH, and %2").arg(program, *error);
        return std::nullopt;
    }
    if (path.isEmpty())
        return notFound(program);

    // A hidden line skips the terminal. A needed console with no terminal is an error, and any
    // other line without a terminal falls through to a start with no window.
    if (commandLine.console != Console::Hidden) {
        if (const std::optional<Terminal> terminal = findTerminal()) {
            QProcessEnvironment terminalEnvironment = environment;
            // Only the terminal run gets QUORVANE_WAIT_FOR_ENTER; the hidden starts below never
            // see it.
            terminalEnvironment.insert(QStringLiteral("QUORVANE_WAIT_FOR_ENTER"), QStringLiteral("1"));
            const bool maximized = commandLine.windowState == WindowState::Maximized;
            auto started = startWatched(QStringLiteral("the terminal ") + terminal->name, terminal->path,
                                        terminalArguments(*terminal, maximized, path, arguments),
                                        terminalEnvironment, this);
            // The failure comes first, for a notification that shows one line; then what to do.
            const QString another = u'\n' + howToChooseAnotherTerminal(*terminal);
            if (const QString *error = std::get_if<QString>(&started))
                return *error + another;
            // A null watch gets no connection; the lambda keeps its own copy of the hint, since
            // the signal may come after launch() has returned.
            if (StartWatch *watch = std::get<StartWatch *>(started))
                connect(watch, &StartWatch::failed, this,
                        [this, another](const QString &error) { emit failedAfterStart(error + another); });
            return std::nullopt;
        }
        if (commandLine.console == Console::Needed)
            return noTerminal(program);
    }
    // Nobody sees this run's standard error: the sampler is asked to say a failure on the desktop.
    if (commandLine.program == Program::Sampler) {
        environment.insert(notifyVariable, QStringLiteral("1"));
        return startUnseenSampler(path, arguments, environment);
    }
    return startDetached(path, arguments, environment);
}

std::optional<QString> ProcessLauncher::startUnseenSampler(const QString &path, const QStringList &arguments,
                                                           const QProcessEnvironment &environment)
{
    auto started = startWatched(QFileInfo(path).fileName(), path, arguments, environment, this);
    if (const QString *error = std::get_if<QString>(&started))
        return *error;
    if (StartWatch *watch = std::get<StartWatch *>(started)) {
        // When the run ends, its usual lines always go on to the pad's standard error.
        // failedUnseen is emitted only when a marker gave a non-empty summary.
        connect(watch, &StartWatch::finished, this, [this](int, const QByteArray &standardError) {
            const UnseenFailure told = readUnseenFailure(standardError);
            std::fwrite(told.usualLines.constData(), 1, told.usualLines.size(), stderr);
            if (!told.summary.isEmpty())
                emit failedUnseen(told.summary, told.reason);
        });
    }
    return std::nullopt;
}
