/*
 * Builds the sampler's and the editor's command lines from the pad state's tokens, each one run
 * together as text and then split at blanks into words. Each line also carries the window state
 * and the console need of the program it starts.
 */
#include "commandlines.h"

namespace {

QStringList splitAtBlanks(const QString &line)
{
    // SkipEmptyParts drops runs of blanks, so an empty token adds no word: "pulsrec.exe" + "
    // butt1.but" + an empty port gives two words.
    return line.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString programName(Program program)
{
    switch (program) {
    case Program::Sampler:
        return QStringLiteral("pulsrec.exe");
    case Program::Editor:
        return QStringLiteral("notepad.exe");
    }
    // Every enumerator returns above, so this is reached only with a value outside the enum.
    Q_UNREACHABLE();
    return {};
}

CommandLine playCommandLine(const PadState &state)
{
    return {Program::Sampler, splitAtBlanks(programName(Program::Sampler) + u' ' + state.buttonfile + state.port),
            WindowState::Minimized};
}

CommandLine sampleCommandLine(const PadState &state)
{
    return {Program::Sampler,
            splitAtBlanks(programName(Program::Sampler) + u' ' + state.buttonfile + QStringLiteral(" q") + state.port
                          + state.silentcount + state.samplesize + state.timeoutcursorposition),
            WindowState::Minimized, Console::Wanted};
}

CommandLine editCommandLine(const PadState &state)
{
    return {Program::Editor, splitAtBlanks(programName(Program::Editor) + u' ' + state.buttonfile),
            WindowState::Normal};
}

CommandLine sampleScreenCommandLine(const PadState &state)
{
    return {Program::Sampler,
            splitAtBlanks(programName(Program::Sampler) + state.port + state.silentcount + state.samplesize
                          + state.timeoutcursorposition),
            WindowState::Maximized, Console::Needed};
}

CommandLine helpCommandLine()
{
    return {Program::Sampler, splitAtBlanks(programName(Program::Sampler) + QStringLiteral(" ?")),
            WindowState::Maximized, Console::Needed};
}
