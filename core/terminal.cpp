#include "terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString alternative = QStringLiteral("x-terminal-emulator");
const QString freedesktopTerminal = QStringLiteral("xdg-terminal-exec");

struct KnownTerminal
{
    QString name;
    QStringList maximizeArguments;
    QStringList runArguments;
    bool takesOneCommandString = false;
};

// How each terminal takes a program with its arguments as separate words. Debian requires -e of every
// terminal that x-terminal-emulator may name, so an unknown one behind it gets that. Where a terminal
// cannot start maximized, the screens get a window of 100 columns by 42 rows, which holds the sampler's
// help and fits a screen 1080 pixels high; konsole and qterminal take only Qt's geometry in pixels, which
// in their own default fonts is that size. A terminal that serves its windows from one process (tilix,
// terminator, lxterminal, konsole) is told to start one of its own: only then does the sampler get the
// pad's environment, and the watch the terminal's exit status. tilix's -x is broken in Debian 12's 1.9.5
// and its -e takes one string, as sakura's -x does (its -e loses words that hold a blank); terminology's
// -e takes one string too, which it hands to the user's shell. konsole and qterminal expand $NAME in every
// word.
const QList<KnownTerminal> &knownTerminals()
{
    static const QList<KnownTerminal> terminals = {
        {freedesktopTerminal, {}, {}},
        {alternative, {}, {QStringLiteral("-e")}},
        {QStringLiteral("gnome-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("--")}},
        {QStringLiteral("konsole"), {QStringLiteral("-qwindowgeometry"), QStringLiteral("824x800")},
         {QStringLiteral("--separate"), QStringLiteral("-e")}},
        {QStringLiteral("xfce4-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("mate-terminal"), {QStringLiteral("--maximize")}, {QStringLiteral("-x")}},
        {QStringLiteral("kitty"), {QStringLiteral("--start-as=maximized")}, {}},
        {QStringLiteral("foot"), {QStringLiteral("--maximized")}, {}},
        {QStringLiteral("alacritty"), {QStringLiteral("-o"), QStringLiteral("window.startup_mode=Maximized")},
         {QStringLiteral("-e")}},
        {QStringLiteral("terminator"), {QStringLiteral("-m")}, {QStringLiteral("-u"), QStringLiteral("-x")}},
        {QStringLiteral("tilix"), {QStringLiteral("--maximize")}, {QStringLiteral("--new-process"), QStringLiteral("-e")},
         true},
        {QStringLiteral("qterminal"), {QStringLiteral("-qwindowgeometry"), QStringLiteral("1024x972")},
         {QStringLiteral("-e")}},
        {QStringLiteral("lxterminal"), {QStringLiteral("--geometry=100x42")},
         {QStringLiteral("--no-remote"), QStringLiteral("-e")}},
        {QStringLiteral("urxvt"), {QStringLiteral("-geometry"), QStringLiteral("100x42")}, {QStringLiteral("-e")}},
        {QStringLiteral("st"), {QStringLiteral("-g"), QStringLiteral("100x42")}, {QStringLiteral("-e")}},
        {QStringLiteral("sakura"), {QStringLiteral("-m")}, {QStringLiteral("-x")}, true},
        {QStringLiteral("terminology"), {QStringLiteral("-M")}, {QStringLiteral("-e")}, true},
        {QStringLiteral("xterm"), {QStringLiteral("-maximized")}, {QStringLiteral("-e")}},
        {QStringLiteral("uxterm"), {QStringLiteral("-maximized")}, {QStringLiteral("-e")}},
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

Terminal started(const QString &path, const QString &name, const KnownTerminal &known)
{
    return Terminal{path, name, known.maximizeArguments, known.runArguments, known.takesOneCommandString};
}

// Debian's wrappers take only xterm's options, so the terminal behind one is started itself: it lies
// beside its wrapper, or else on the PATH. Any other terminal gets x-terminal-emulator's own words, and
// is named as the program it is.
Terminal terminalBehind(const QString &alternativePath, const KnownTerminal &alternativeRow)
{
    const QFileInfo target(QFileInfo(alternativePath).canonicalFilePath());
    QString name = target.fileName();
    if (name == QLatin1String("lxterm"))
        name = QStringLiteral("xterm");
    else if (name.endsWith(QLatin1String(".wrapper")))
        name.chop(int(qstrlen(".wrapper")));
    const KnownTerminal *known = knownTerminal(name);
    QString path = target.absoluteFilePath();
    if (known && name != target.fileName()) {
        const QFileInfo beside(target.dir().filePath(name));
        path = beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath()
                                                        : QStandardPaths::findExecutable(name);
    }
    if (!known || path.isEmpty())
        return started(alternativePath, target.fileName(), alternativeRow);
    return started(path, name, *known);
}

// A word as a POSIX shell, or GLib's parser that tilix and sakura use, reads it back from a command string:
// bare where it holds nothing that either could take as quoting or expand (a pattern, a tilde, a leading
// "=" in zsh), else in single quotes, each quote in it closing them for an escaped quote.
QString quotedWord(const QString &word)
{
    static const QRegularExpression bare(QStringLiteral(R"(^[\w@%+:,./-]+$)"));
    if (bare.match(word).hasMatch())
        return word;
    return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

std::optional<Terminal> findTerminal()
{
    for (const KnownTerminal &known : knownTerminals()) {
        const QString path = QStandardPaths::findExecutable(known.name);
        if (path.isEmpty())
            continue;
        if (known.name == alternative)
            return terminalBehind(path, known);
        return started(path, known.name, known);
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
    const QStringList command = QStringList{program} + arguments;
    if (!terminal.takesOneCommandString)
        return words + command;
    QStringList quoted;
    for (const QString &word : command)
        quoted += quotedWord(word);
    return words << quoted.join(u' ');
}

QString howToChooseAnotherTerminal(const Terminal &terminal)
{
    if (terminal.name == freedesktopTerminal)
        return QStringLiteral("To use another terminal, name it first in ~/.config/xdg-terminals.list.");
    return QStringLiteral("To use another terminal: sudo update-alternatives --config x-terminal-emulator");
}
