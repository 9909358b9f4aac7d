#include "terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString alternative = QStringLiteral("x-terminal-emulator");

struct KnownTerminal
{
    QString name;
    QStringList maximizeArguments;
    QStringList runArguments;
};

// How each terminal takes a program with its arguments as separate words. Debian requires -e of every
// terminal that x-terminal-emulator may name, so an unknown one behind it gets that. konsole can start
// full screen but not maximized.
const QList<KnownTerminal> &knownTerminals()
{
    static const QList<KnownTerminal> terminals = {
        {QStringLiteral("xdg-terminal-exec"), {}, {}},
        {alternative, {}, {QStringLiteral("-e")}},
        {QStringLiteral("gnome-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("--")}},
        {QStringLiteral("konsole"), {}, {QStringLiteral("-e")}},
        {QStringLiteral("xfce4-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("mate-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("kitty"), {QStringLiteral("--start-as=maximized")}, {}},
        {QStringLiteral("foot"), {QStringLiteral("--maximized")}, {}},
        {QStringLiteral("alacritty"), {QStringLiteral("-o"), QStringLiteral("window.startup_mode=Maximized")},
         {QStringLiteral("-e")}},
        {QStringLiteral("xterm"), {QStringLiteral("-maximized")}, {QStringLiteral("-e")}},
    };
    return terminals;
}

const KnownTerminal *knownTerminal(const QString &name)
{
    for (const KnownTerminal &terminal : knownTerminals())
        if (terminal.name == name)
            return &terminal;
    return nullptr;
}

// Debian's wrappers take only xterm's options, so the terminal behind one is started itself: it lies
// beside its wrapper, or else on the PATH.
std::optional<Terminal> terminalBehind(const QString &alternativePath)
{
    const QFileInfo target(QFileInfo(alternativePath).canonicalFilePath());
    QString name = target.fileName();
    if (name == QLatin1String("lxterm"))
        name = QStringLiteral("xterm");
    else if (name.endsWith(QLatin1String(".wrapper")))
        name.chop(int(qstrlen(".wrapper")));
    const KnownTerminal *known = knownTerminal(name);
    if (!known)
        return std::nullopt;
    QString path = target.absoluteFilePath();
    if (name != target.fileName()) {
        const QFileInfo beside(target.dir().filePath(name));
        path = beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath()
                                                        : QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            return std::nullopt;
    }
    return Terminal{path, name, known->maximizeArguments, known->runArguments};
}

} // namespace

std::optional<Terminal> findTerminal()
{
    for (const KnownTerminal &known : knownTerminals()) {
        const QString path = QStandardPaths::findExecutable(known.name);
        if (path.isEmpty())
            continue;
        if (known.name == alternative) {
            if (std::optional<Terminal> behind = terminalBehind(path))
                return behind;
        }
        return Terminal{path, known.name, known.maximizeArguments, known.runArguments};
    }
    return std::nullopt;
}

QStringList terminalArguments(const Terminal &terminal, bool maximized, const QString &program,
                              const QStringList &arguments)
{
    QStringList words;
    if (maximized)
        words += terminal.maximizeArguments;
    words += terminal.runArguments;
    words += program;
    words += arguments;
    return words;
}
