#include "terminal.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

struct KnownTerminal
{
    QString name;
    QStringList maximizeArguments;
    QStringList runArguments;
};

// How each terminal takes a program with its arguments as separate words. Debian requires -e of every
// terminal that x-terminal-emulator may name, so an unknown one behind it gets that.
const QList<KnownTerminal> &knownTerminals()
{
    static const QList<KnownTerminal> terminals = {
        {QStringLiteral("xdg-terminal-exec"), {}, {}},
        {QStringLiteral("x-terminal-emulator"), {}, {QStringLiteral("-e")}},
        {QStringLiteral("gnome-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("--")}},
        {QStringLiteral("konsole"), {}, {QStringLiteral("-e")}},
        {QStringLiteral("xfce4-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("mate-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("kitty"), {QStringLiteral("--start-as=maximized")}, {}},
        {QStringLiteral("foot"), {QStringLiteral("--maximized")}, {}},
        {QStringLiteral("alacritty"), {}, {QStringLiteral("-e")}},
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

} // namespace

std::optional<Terminal> findTerminal()
{
    for (const KnownTerminal &known : knownTerminals()) {
        const QString path = QStandardPaths::findExecutable(known.name);
        if (path.isEmpty())
            continue;
        if (known.name == QLatin1String("x-terminal-emulator")) {
            const KnownTerminal *behind = knownTerminal(QFileInfo(QFileInfo(path).canonicalFilePath()).fileName());
            if (behind)
                return Terminal{path, behind->maximizeArguments, behind->runArguments};
        }
        return Terminal{path, known.maximizeArguments, known.runArguments};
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
