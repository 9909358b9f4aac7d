#include "core/launcher.h"

#include "commandlinetesting.h"

#include "recordinglauncher.h"
#include "standinprograms.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Command lines of the kinds the pad builds. A play runs minimized with no console. A recording
// wants a console. The sample screen and the help need one and ask to be maximized. The editor
// opens a button file in a normal window.
const CommandLine play{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2"}, WindowState::Minimized};
const CommandLine record{Program::Sampler, {"pulsrec.exe", "butt7.but", "q", "C2", "!100", "=2560", "+1500"},
                         WindowState::Minimized, Console::Wanted};
const CommandLine sampleScreen{Program::Sampler, {"pulsrec.exe", "C2", "!100", "=2560", "+1500"},
                               WindowState::Maximized, Console::Needed};
const CommandLine help{Program::Sampler, {"pulsrec.exe", "?"}, WindowState::Maximized, Console::Needed};
const CommandLine edit{Program::Editor, {"notepad.exe", "butt7.but"}, WindowState::Normal};

} // namespace

// Every test slot is wrapped by init and cleanup, so each one starts with an empty PATH folder and
// an empty working folder.
class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsTheProgramWithItsWordsInTheCurrentFolder_data();
    void startsTheProgramWithItsWordsInTheCurrentFolder();
    void lineThatDoesNotNameItsProgramIsAnError();
    void missingProgramIsAnError_data();
    void missingProgramIsAnError();
    void editorFallsBackToTheDesktopOpener();
    void editorOnThePathIsStartedItself();
    void samplerAndTerminalChoices_data();
    void samplerAndTerminalChoices();
    void noSamplerAnywhereIsAnError();
    void screensWithoutATerminalAreAnError_data();
    void screensWithoutATerminalAreAnError();
    void terminalThatFailsAtOnceIsReported_data();
    void terminalThatFailsAtOnceIsReported();
    void terminalThatWorksSaysNothing_data();
    void terminalThatWorksSaysNothing();
    void terminalThatCannotStartIsAnError();
    void onlyARunThatNobodySeesAsksForNotifications_data();
    void onlyARunThatNobodySeesAsksForNotifications();
    void samplerFailureThatNoNotificationShowedIsReported_data();
    void samplerFailureThatNoNotificationShowedIsReported();

private:
    // The folder made current for each test, so a started program's working folder can be checked
    // against its path.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<StandInPrograms> m_programs;
    // The current folder from before the test, put back in cleanup.
    QString m_savedFolder;
    // One launcher built without a bundled sampler; tests that need a bundled one build their own.
    ProcessLauncher m_launcher;
};

void TestLauncher::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_programs = std::make_unique<StandInPrograms>();
    m_savedFolder = QDir::currentPath();
    // Changing the current folder can fail, and then every log comparison would be wrong, so the
    // change is checked.
    QVERIFY(QDir::setCurrent(m_work->path()));
}

void TestLauncher::cleanup()
{
    // The old folder is made current again before the temporary folder is removed, so the folder
    // being deleted is not the current one.
    QDir::setCurrent(m_savedFolder);
    m_programs.reset();
    m_work.reset();
}

// The road from the settings to the program: the tokens as the store may hold them, the line built from
// them, and the words the program receives, never through a shell.
void TestLauncher::startsTheProgramWithItsWordsInTheCurrentFolder_data()
{
    QTest::addColumn<CommandLine>("commandLine");
    QTest::addColumn<QString>("arguments");

    // Builds the play line the way the pad does, from a state whose port token is split at blanks.
    // " C2;touch pwned" becomes the two words C2;touch and pwned, and a double blank adds no empty
    // word.
    const auto playOn = [](const QString &port) {
        PadState state;
        state.buttonfile = "butt7.but";
        state.port = port;
        return playCommandLine(state);
    };
    QTest::newRow("play") << playOn(" C2") << "[butt7.but] [C2]";
    QTest::newRow("help, without its terminal")
            << CommandLine{Program::Sampler, {"pulsrec.exe", "?"}, WindowState::Minimized} << "[?]";
    QTest::newRow("double blank") << playOn("  C2") << "[butt7.but] [C2]";
    // Each row holds characters a shell would treat specially. They must arrive as plain words,
    // and the check for a file named pwned proves no shell ran the touch.
    QTest::newRow("shell separator stays a word") << playOn(" C2;touch pwned") << "[butt7.but] [C2;touch] [pwned]";
    QTest::newRow("shell substitution stays a word")
            << playOn(" C2 $(touch pwned) `touch pwned`")
            << "[butt7.but] [C2] [$(touch] [pwned)] [`touch] [pwned`]";
    // Quote marks are split like any other character, so they stay inside the words.
    QTest::newRow("quotes are not processed") << playOn(" \"a b\" 'c'") << "[butt7.but] [\"a] [b\"] ['c']";
    // A word built with a blank inside reaches the program as one word, because words are handed
    // over one by one, not joined into a line.
    QTest::newRow("a word with a blank stays one word")
            << CommandLine{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2;touch pwned"}, WindowState::Minimized}
            << "[butt7.but] [C2;touch pwned]";
}

void TestLauncher::startsTheProgramWithItsWordsInTheCurrentFolder()
{
    QFETCH(CommandLine, commandLine);
    QFETCH(QString, arguments);
    m_programs->add("pulsrec.exe");

    // noError is what launch() returns when the program started; the program itself then runs on
    // its own.
    QCOMPARE(m_launcher.launch(commandLine), noError);
    QTRY_COMPARE(m_programs->log("pulsrec.exe"), m_work->path() + " " + arguments + "\n");
    QVERIFY(!QFile::exists(m_work->filePath("pwned")));
}

// A port token without its blank runs into the sample screen's program name: the line names a program
// that the pad does not start, and nothing is started in its place.
void TestLauncher::lineThatDoesNotNameItsProgramIsAnError()
{
    m_programs->add("pulsrec.exe");
    m_programs->add("xterm");
    // The first word is not a program the pad starts, so launch() must refuse it before looking
    // for a sampler or a terminal.
    const CommandLine screen{Program::Sampler, {"pulsrec.exeC2", "!100", "=2560", "+1500"}, WindowState::Maximized,
                             Console::Needed};
    const std::optional<QString> error = m_launcher.launch(screen);
    QVERIFY(error);
    // The error starts with the bad word and names the program that was expected.
    QVERIFY2(error->startsWith("pulsrec.exeC2: ") && error->contains("pulsrec.exe"), qPrintable(*error));
    QCOMPARE(m_programs->log("pulsrec.exe"), QString());
    QCOMPARE(m_programs->log("xterm"), QString());
}

void TestLauncher::missingProgramIsAnError_data()
{
    QTest::addColumn<bool>("present");

    // The program is either absent from the PATH folder or present without execute permission;
    // both cases must give the same kind of error.
    QTest::newRow("not on the PATH") << false;
    QTest::newRow("not executable") << true;
}

void TestLauncher::missingProgramIsAnError()
{
    QFETCH(bool, present);
    if (present)
        m_programs->add("pulsrec.exe", false);

    const std::optional<QString> error = m_launcher.launch(helpCommandLine());
    QVERIFY(error);
    // The error names the program and mentions PATH.
    QVERIFY2(error->contains("pulsrec.exe") && error->contains("PATH"), qPrintable(*error));
}

void TestLauncher::editorFallsBackToTheDesktopOpener()
{
    // notepad.exe is not on the PATH, so the editor line goes to xdg-open, which gets the button
    // file's absolute path in the current folder.
    m_programs->add("xdg-open");
    QCOMPARE(m_launcher.launch(edit), noError);
    QTRY_COMPARE(m_programs->log("xdg-open"), m_work->path() + " [" + m_work->filePath("butt7.but") + "]\n");

    QFile::remove(QDir(qEnvironmentVariable("PATH")).filePath("xdg-open"));
    const std::optional<QString> error = m_launcher.launch(edit);
    QVERIFY(error);
    // With neither program present, the error names both of them.
    QVERIFY2(error->contains("notepad.exe") && error->contains("xdg-open"), qPrintable(*error));
}

void TestLauncher::editorOnThePathIsStartedItself()
{
    // When notepad.exe is on the PATH it takes the file's name as the line gives it, and xdg-open
    // is never started.
    m_programs->add("notepad.exe");
    m_programs->add("xdg-open");
    QCOMPARE(m_launcher.launch(edit), noError);
    QTRY_COMPARE(m_programs->log("notepad.exe"), m_work->path() + " [butt7.but]\n");
    QCOMPARE(m_programs->log("xdg-open"), QString());
}


// Which programs are on the PATH (a name, or name=target for a link), whether the pad's own sampler is
// there, the command line, and which stand-in starts with which words: {sampler} is the path of the
// sampler that is used, {bin} the PATH's folder.
void TestLauncher::samplerAndTerminalChoices_data()
{
    // The columns are: the entries on the PATH, whether there is a bundled sampler, the command
    // line, the program expected to log, and the words it must log.
    QTest::addColumn<QStringList>("onThePath");
    QTest::addColumn<bool>("bundled");
    QTest::addColumn<CommandLine>("commandLine");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("words");

    const QStringList samplerOnly{"pulsrec.exe"};
    // A sampler on the PATH comes before the bundled one; without one, the bundled sampler is
    // started by its path.
    QTest::newRow("sampler on the PATH wins over the pad's own")
            << samplerOnly << true << play << "pulsrec.exe" << "[butt7.but] [C2]";
    QTest::newRow("only the pad's own sampler") << QStringList() << true << play << "bundled" << "[butt7.but] [C2]";
    // A play has no console need, so an available terminal is not used.
    QTest::newRow("a play gets no terminal")
            << QStringList{"xdg-terminal-exec"} << true << play << "bundled" << "[butt7.but] [C2]";

    const QString recordWords = "[butt7.but] [q] [C2] [!100] [=2560] [+1500]";
    const QStringList both{"xdg-terminal-exec", "x-terminal-emulator"};
    // xdg-terminal-exec is chosen before x-terminal-emulator when both are present.
    QTest::newRow("record in xdg-terminal-exec")
            << both << true << record << "xdg-terminal-exec" << "wait=1 [{sampler}] " + recordWords;
    // xdg-terminal-exec gets no option to maximize, so the sample screen starts at the terminal's
    // own size.
    QTest::newRow("sample screen in xdg-terminal-exec, which cannot maximize")
            << both << true << sampleScreen << "xdg-terminal-exec"
            << "wait=1 [{sampler}] [C2] [!100] [=2560] [+1500]";
    // Without a bundled sampler, the sampler on the PATH is passed to the terminal by its full
    // path in the bin folder.
    QTest::newRow("help in xdg-terminal-exec, the sampler from the PATH")
            << QStringList{"xdg-terminal-exec", "pulsrec.exe"} << false << help << "xdg-terminal-exec"
            << "wait=1 [{bin}/pulsrec.exe] [?]";
    // An x-terminal-emulator whose target is not known to the launcher gets only -e before the
    // program.
    QTest::newRow("record in x-terminal-emulator of an unknown terminal")
            << QStringList{"x-terminal-emulator"} << true << record << "x-terminal-emulator"
            << "wait=1 [-e] [{sampler}] " + recordWords;
    // When the link's target is xterm, xterm is started directly, so it can be given its own
    // maximize option.
    QTest::newRow("help in x-terminal-emulator that is xterm, maximized")
            << QStringList{"xterm", "x-terminal-emulator=xterm"} << true << help << "xterm"
            << "wait=1 [-maximized] [-e] [{sampler}] [?]";
    // A recording is not maximized, so xterm gets only -e.
    QTest::newRow("record in x-terminal-emulator that is xterm, not maximized")
            << QStringList{"xterm", "x-terminal-emulator=xterm"} << true << record << "xterm"
            << "wait=1 [-e] [{sampler}] " + recordWords;
    // Without any link, gnome-terminal is picked before xterm. It gets --maximize and separates
    // the program with --.
    QTest::newRow("sample screen in gnome-terminal, the first common terminal")
            << QStringList{"gnome-terminal", "xterm"} << true << sampleScreen << "gnome-terminal"
            << "wait=1 [--maximize] [--] [{sampler}] [C2] [!100] [=2560] [+1500]";

    // Debian's x-terminal-emulator on its own terminals: lxterm and the wrappers take only xterm's
    // options, so the terminal behind each is started with its own words.
    QTest::newRow("help in x-terminal-emulator that is lxterm: xterm, maximized")
            << QStringList{"xterm", "lxterm", "x-terminal-emulator=lxterm"} << true << help << "xterm"
            << "wait=1 [-maximized] [-e] [{sampler}] [?]";
    QTest::newRow("help in x-terminal-emulator that is gnome-terminal.wrapper: gnome-terminal, maximized")
            << QStringList{"gnome-terminal", "gnome-terminal.wrapper", "x-terminal-emulator=gnome-terminal.wrapper"}
            << true << help << "gnome-terminal" << "wait=1 [--maximize] [--] [{sampler}] [?]";
    QTest::newRow("help in x-terminal-emulator that is xfce4-terminal.wrapper: xfce4-terminal, maximized")
            << QStringList{"xfce4-terminal", "xfce4-terminal.wrapper", "x-terminal-emulator=xfce4-terminal.wrapper"}
            << true << help << "xfce4-terminal" << "wait=1 [--maximize] [-x] [{sampler}] [?]";
    QTest::newRow("record in x-terminal-emulator that is mate-terminal.wrapper: mate-terminal")
            << QStringList{"mate-terminal", "mate-terminal.wrapper", "x-terminal-emulator=mate-terminal.wrapper"}
            << true << record << "mate-terminal" << "wait=1 [-x] [{sampler}] " + recordWords;
    // A wrapper whose terminal is not on the PATH is started itself, with x-terminal-emulator's
    // -e.
    QTest::newRow("a wrapper without its terminal gets x-terminal-emulator's -e")
            << QStringList{"xfce4-terminal.wrapper", "x-terminal-emulator=xfce4-terminal.wrapper"} << true << help
            << "xfce4-terminal.wrapper" << "wait=1 [-e] [{sampler}] [?]";
    QTest::newRow("a wrapper of a terminal not known here gets x-terminal-emulator's -e")
            << QStringList{"roxterm", "roxterm.wrapper", "x-terminal-emulator=roxterm.wrapper"} << true << help
            << "roxterm.wrapper" << "wait=1 [-e] [{sampler}] [?]";
    // sakura takes the whole command as one string after -x, so the word "?" is single-quoted
    // within it.
    QTest::newRow("help in x-terminal-emulator that is sakura.wrapper: sakura, maximized, one command string")
            << QStringList{"sakura", "sakura.wrapper", "x-terminal-emulator=sakura.wrapper"} << true << help
            << "sakura" << "wait=1 [-m] [-x] [{sampler} '?']";
    QTest::newRow("a terminal not known here behind x-terminal-emulator gets its -e")
            << QStringList{"footclient", "x-terminal-emulator=footclient"} << true << help << "footclient"
            << "wait=1 [-e] [{sampler}] [?]";

    // Terminals that serve their windows from one process are told to start one of their own.
    QTest::newRow("help in x-terminal-emulator that is terminator, maximized")
            << QStringList{"terminator", "x-terminal-emulator=terminator"} << true << help << "terminator"
            << "wait=1 [-m] [-u] [-x] [{sampler}] [?]";
    QTest::newRow("record in terminator, not maximized")
            << QStringList{"terminator"} << true << record << "terminator" << "wait=1 [-u] [-x] [{sampler}] " + recordWords;
    // tilix also takes one string, after -e.
    QTest::newRow("help in x-terminal-emulator that is tilix.wrapper: tilix, maximized, one command string")
            << QStringList{"tilix", "tilix.wrapper", "x-terminal-emulator=tilix.wrapper"} << true << help << "tilix"
            << "wait=1 [--maximize] [--new-process] [-e] [{sampler} '?']";
    // Words with blanks, quotes, $, an empty word or ; are single-quoted, and a quote inside a
    // word becomes '\''. '!100' is quoted too.
    QTest::newRow("record in tilix: the words quoted where tilix would split or unquote them")
            << QStringList{"tilix"} << true
            << CommandLine{Program::Sampler, {"pulsrec.exe", "butt 7.but", "it's", "$HOME", "", "C2;x", "!100"},
                           WindowState::Minimized, Console::Wanted}
            << "tilix" << R"(wait=1 [--new-process] [-e] [{sampler} 'butt 7.but' 'it'\''s' '$HOME' '' 'C2;x' '!100'])";
    // terminology hands its one string to the user's shell, which would expand a pattern, a tilde, and in
    // zsh a leading "=".
    QTest::newRow("record in terminology: the words quoted where a shell would expand them")
            << QStringList{"terminology"} << true
            << CommandLine{Program::Sampler, {"pulsrec.exe", "butt7.but", "*", "~/x", "C2", "=2560", "+1500", "?"},
                           WindowState::Minimized, Console::Wanted}
            << "terminology" << R"(wait=1 [-e] [{sampler} butt7.but '*' '~/x' C2 '=2560' +1500 '?'])";
    // Only words a shell would expand are quoted: butt7.but, C2 and +1500 stay bare, while '*',
    // '~/x', '=2560' and '?' are quoted.
    QTest::newRow("help in terminology, maximized")
            << QStringList{"terminology", "x-terminal-emulator=terminology"} << true << help << "terminology"
            << "wait=1 [-M] [-e] [{sampler} '?']";
    // qterminal and konsole get a window geometry in pixels; lxterminal, urxvt and st get theirs
    // in character cells, 100x42.
    QTest::newRow("sample screen in qterminal, as large as the help in its default font")
            << QStringList{"qterminal", "x-terminal-emulator=qterminal"} << true << sampleScreen << "qterminal"
            << "wait=1 [-qwindowgeometry] [1024x972] [-e] [{sampler}] [C2] [!100] [=2560] [+1500]";
    QTest::newRow("help in lxterminal, as large as the help")
            << QStringList{"lxterminal", "x-terminal-emulator=lxterminal"} << true << help << "lxterminal"
            << "wait=1 [--geometry=100x42] [--no-remote] [-e] [{sampler}] [?]";
    // A recording has no size of its own to ask for, so lxterminal gets only --no-remote and -e.
    QTest::newRow("record in lxterminal, at its own size")
            << QStringList{"lxterminal"} << true << record << "lxterminal"
            << "wait=1 [--no-remote] [-e] [{sampler}] " + recordWords;
    QTest::newRow("help in urxvt, as large as the help")
            << QStringList{"urxvt", "x-terminal-emulator=urxvt"} << true << help << "urxvt"
            << "wait=1 [-geometry] [100x42] [-e] [{sampler}] [?]";
    QTest::newRow("help in st, as large as the help")
            << QStringList{"st", "x-terminal-emulator=st"} << true << help << "st"
            << "wait=1 [-g] [100x42] [-e] [{sampler}] [?]";
    // uxterm is started itself, with xterm's options.
    QTest::newRow("help in x-terminal-emulator that is uxterm: uxterm itself, maximized")
            << QStringList{"xterm", "uxterm", "x-terminal-emulator=uxterm"} << true << help << "uxterm"
            << "wait=1 [-maximized] [-e] [{sampler}] [?]";
    // Only the sample screen and the help are maximized, so a recording in alacritty gets no -o
    // option.
    QTest::newRow("sample screen in alacritty, maximized")
            << QStringList{"alacritty"} << true << sampleScreen << "alacritty"
            << "wait=1 [-o] [window.startup_mode=Maximized] [-e] [{sampler}] [C2] [!100] [=2560] [+1500]";
    QTest::newRow("record in alacritty, not maximized")
            << QStringList{"alacritty"} << true << record << "alacritty" << "wait=1 [-e] [{sampler}] " + recordWords;
    // foot takes the program straight after its options, with no -e.
    QTest::newRow("help in foot, maximized, the program right after the options")
            << QStringList{"foot"} << true << help << "foot" << "wait=1 [--maximized] [{sampler}] [?]";
    QTest::newRow("help in konsole, as large as the help in its default font, as a process of its own")
            << QStringList{"konsole", "x-terminal-emulator=konsole"} << true << help << "konsole"
            << "wait=1 [-qwindowgeometry] [824x800] [--separate] [-e] [{sampler}] [?]";
    QTest::newRow("record in konsole, at its own size")
            << QStringList{"konsole"} << true << record << "konsole" << "wait=1 [--separate] [-e] [{sampler}] " + recordWords;
    // A recording only wants a console, so with no terminal on the PATH it is started directly, as
    // a play is.
    QTest::newRow("record with no terminal at all starts as a play does")
            << QStringList() << true << record << "bundled" << recordWords;
    // The editor never gets a terminal, even when one is available.
    QTest::newRow("the editor is never put into a terminal")
            << QStringList{"notepad.exe", "xdg-terminal-exec"} << true << edit << "notepad.exe" << "[butt7.but]";
}

void TestLauncher::samplerAndTerminalChoices()
{
    QFETCH(QStringList, onThePath);
    QFETCH(bool, bundled);
    QFETCH(CommandLine, commandLine);
    QFETCH(QString, started);
    QFETCH(QString, words);

    for (const QString &entry : onThePath) {
        const QStringList nameAndTarget = entry.split(u'=');
        if (nameAndTarget.size() == 2)
            m_programs->link(nameAndTarget.at(0), nameAndTarget.at(1));
        else
            m_programs->add(entry);
    }
    // The bundled sampler is put outside the PATH folder, so only its path can reach it; an empty
    // path means there is none.
    const QString bundledSampler = bundled ? m_programs->addOffThePath("bundled") : QString();
    ProcessLauncher launcher(bundledSampler);

    QCOMPARE(launcher.launch(commandLine), noError);
    // The sampler expected in the words is the one on the PATH if it is listed there, otherwise
    // the bundled one.
    const QString sampler = onThePath.contains("pulsrec.exe") ? m_programs->binPath() + "/pulsrec.exe" : bundledSampler;
    words.replace("{sampler}", sampler).replace("{bin}", m_programs->binPath());
    QTRY_COMPARE(m_programs->log(started), m_work->path() + " " + words + "\n");
    // No other program may have run. "bundled" is checked as well, and its log is simply empty
    // when no bundled sampler was made.
    for (const QString &other : onThePath + QStringList{"bundled"}) {
        if (other != started && !other.contains(u'=')) // a link logs under its target's name
            QCOMPARE(m_programs->log(other), QString());
    }
}

void TestLauncher::noSamplerAnywhereIsAnError()
{
    m_programs->add("xdg-terminal-exec");
    // The bundled path points into a folder that does not exist, and the PATH has no sampler.
    ProcessLauncher launcher(m_work->filePath("no-such-folder/pulsrec.exe"));
    const std::optional<QString> error = launcher.launch(record);
    QVERIFY(error);
    QVERIFY2(error->contains("pulsrec.exe") && error->contains("PATH"), qPrintable(*error));
    // The sampler is looked up before the terminal, so the terminal is never started.
    QCOMPARE(m_programs->log("xdg-terminal-exec"), QString());
}

void TestLauncher::screensWithoutATerminalAreAnError_data()
{
    QTest::addColumn<CommandLine>("commandLine");

    QTest::newRow("help") << help;
    QTest::newRow("sample screen") << sampleScreen;
}

// A screen that nobody sees would only run on, unseen; a recording without a terminal still records.
void TestLauncher::screensWithoutATerminalAreAnError()
{
    // Each row is a command line that needs a console, started with the sampler on the PATH but no
    // terminal anywhere.
    QFETCH(CommandLine, commandLine);
    m_programs->add("pulsrec.exe");
    const std::optional<QString> error = m_launcher.launch(commandLine);
    QVERIFY(error);
    // The error names the program, says that there is no terminal, and mentions xterm.
    QVERIFY2(error->contains("pulsrec.exe") && error->contains("no terminal") && error->contains("xterm"),
             qPrintable(*error));
    QCOMPARE(m_programs->log("pulsrec.exe"), QString());
}

// foot under X says it cannot reach a Wayland compositor and ends with status 1; footclient, chosen as
// x-terminal-emulator, says it cannot reach its server. The warning names the program started, quotes
// its complaint and says how to choose another terminal on a line of its own.
void TestLauncher::terminalThatFailsAtOnceIsReported_data()
{
    // The terminal column holds a name, or link=target when the name is a link to the program that
    // is started.
    QTest::addColumn<QString>("terminal"); // on the PATH: a name, or link=target
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<QString>("reported");

    // The advice added on a line of its own for terminals chosen through x-terminal-emulator;
    // xdg-terminal-exec gets different advice.
    const QString alternatives = "\nTo use another terminal: sudo update-alternatives --config x-terminal-emulator";
    QTest::newRow("status 1 with a complaint")
            << "foot"
            << QByteArray("echo 'error: failed to connect to wayland; no compositor running?' >&2\n"
                          "echo 'second line' >&2\nexit 1\n")
            << "the terminal foot ended at once with exit status 1: error: failed to connect to wayland; no "
               "compositor running?" + alternatives;
    // Blank lines are skipped, and the first line that has text is trimmed.
    QTest::newRow("the first line that says something, trimmed")
            << "foot" << QByteArray("echo >&2\necho '  cannot open display  ' >&2\nexit 2\n")
            << "the terminal foot ended at once with exit status 2: cannot open display" + alternatives;
    // Lines that read as notes are passed over for the first other line, which keeps its own
    // prefix.
    QTest::newRow("foot's notes before its complaint")
            << "foot"
            << QByteArray("echo 'info: main.c:421: version: 1.13.1 +pgo +ime' >&2\n"
                          "echo 'info: main.c:440: locale: C.UTF-8' >&2\n"
                          "echo ' err: wayland.c:1281: failed to connect to wayland; no compositor running?' >&2\n"
                          "echo 'info: main.c:680: goodbye' >&2\nexit 230\n")
            << "the terminal foot ended at once with exit status 230: err: wayland.c:1281: failed to connect to "
               "wayland; no compositor running?" + alternatives;
    QTest::newRow("notes in alacritty's form before the complaint")
            << "foot"
            << QByteArray("echo '[0.000012s] [INFO ] [alacritty] Welcome to Alacritty' >&2\n"
                          "echo '[0.000020s] [WARN ] [alacritty] no config file' >&2\n"
                          "echo 'Error: no display' >&2\nexit 1\n")
            << "the terminal foot ended at once with exit status 1: Error: no display" + alternatives;
    QTest::newRow("GTK's warnings before the complaint")
            << "foot"
            << QByteArray("echo '(tilix:1234): Gtk-WARNING **: 04:00:46.597: theme parsing error' >&2\n"
                          "echo 'Warning: no such profile' >&2\necho 'Failed to start' >&2\nexit 1\n")
            << "the terminal foot ended at once with exit status 1: Failed to start" + alternatives;
    // When every line is a note, the first one is quoted.
    QTest::newRow("nothing but notes: the first")
            << "foot" << QByteArray("echo 'info: version 1' >&2\necho 'warn: goodbye' >&2\nexit 1\n")
            << "the terminal foot ended at once with exit status 1: info: version 1" + alternatives;
    QTest::newRow("status 1 saying nothing")
            << "foot" << QByteArray("exit 1\n")
            << "the terminal foot ended at once with exit status 1, saying nothing" + alternatives;
    // A terminal ended by a signal is reported with the signal's number and name.
    QTest::newRow("ended by a signal")
            << "foot" << QByteArray("kill -SEGV $$\n")
            << "the terminal foot was ended at once by signal 11 (Segmentation fault), saying nothing" + alternatives;
    // The link is x-terminal-emulator, but the message names footclient, the program that actually
    // ran.
    QTest::newRow("footclient behind x-terminal-emulator: named itself, its error after its warning")
            << "x-terminal-emulator=footclient"
            << QByteArray("echo \" warn: main.c:317: 'C' is not a UTF-8 locale, using 'C.UTF-8' instead\" >&2\n"
                          "echo \" err: client.c:489: failed to connect (is 'foot --server' running?): No such "
                          "file or directory\" >&2\nexit 1\n")
            << "the terminal footclient ended at once with exit status 1: err: client.c:489: failed to connect (is "
               "'foot --server' running?): No such file or directory" + alternatives;
    QTest::newRow("xdg-terminal-exec, which has a list of its own")
            << "xdg-terminal-exec" << QByteArray("echo 'no terminal in the list works' >&2\nexit 1\n")
            << "the terminal xdg-terminal-exec ended at once with exit status 1: no terminal in the list works\n"
               "To use another terminal, name it first in ~/.config/xdg-terminals.list.";
}

void TestLauncher::terminalThatFailsAtOnceIsReported()
{
    QFETCH(QString, terminal);
    QFETCH(QByteArray, then);
    QFETCH(QString, reported);
    m_programs->add("pulsrec.exe");
    // section(u'=', -1) gives the target after '=', or the whole entry when there is no '='.
    const QString started = terminal.section(u'=', -1);
    m_programs->add(started, true, then);
    if (terminal.contains(u'='))
        m_programs->link(terminal.section(u'=', 0, 0), started);
    // A failure after start cannot come back from launch(), so it is caught through the signal;
    // its first argument is the message.
    QSignalSpy failures(&m_launcher, &Launcher::failedAfterStart);

    // launch() succeeds because the terminal did start; its failure comes only after that.
    QCOMPARE(m_launcher.launch(help), noError);
    QTRY_COMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), reported);
    // The terminal really ran, so the message comes from its own exit and not from a failure to
    // start.
    QVERIFY(!m_programs->log(started).isEmpty());
}

void TestLauncher::terminalThatWorksSaysNothing_data()
{
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<int>("watched"); // milliseconds until the terminal has surely ended or been seen

    // gnome-terminal's command hands the window to its server and ends.
    QTest::newRow("ends at once with status 0")
            << QByteArray("echo 'a warning of no matter' >&2\nexit 0\n") << 500;
    // A terminal that keeps running past the watch must not be reported.
    QTest::newRow("still runs") << QByteArray("exec /bin/sleep 3\n") << 500;
    // foot ends with the status of the program in it: 130 after Ctrl+C in the sample screen.
    QTest::newRow("ends with a failure after its first moments")
            << QByteArray("/bin/sleep 2.5\nexit 130\n") << 3500;
}

void TestLauncher::terminalThatWorksSaysNothing()
{
    QFETCH(QByteArray, then);
    QFETCH(int, watched);
    m_programs->add("pulsrec.exe");
    m_programs->add("foot", true, then);
    QSignalSpy failures(&m_launcher, &Launcher::failedAfterStart);

    // The help needs a terminal, and foot is the only one on the PATH.
    QCOMPARE(m_launcher.launch(help), noError);
    QTRY_VERIFY(!m_programs->log("foot").isEmpty());
    // The full wait must pass, because a failure signal could come at any point up to then.
    QTest::qWait(watched);
    QCOMPARE(failures.count(), 0);
}

void TestLauncher::terminalThatCannotStartIsAnError()
{
    m_programs->add("pulsrec.exe");
    // foot is written directly as a script whose interpreter does not exist, so the system cannot
    // start it at all.
    QFile script(m_programs->binPath() + "/foot");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/no/such/interpreter\n");
    // Only the owner may read, write and run the script; that is enough for the test process to
    // start it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    script.close();

    // A terminal that cannot start gives an error from launch() itself, not a signal.
    const std::optional<QString> error = m_launcher.launch(help);
    QVERIFY(error);
    // The message begins by naming the terminal and ends with the advice about choosing another
    // one.
    QVERIFY2(error->startsWith("the terminal foot: ")
                     && error->endsWith("\nTo use another terminal: sudo update-alternatives --config x-terminal-emulator"),
             qPrintable(*error));
}

void TestLauncher::onlyARunThatNobodySeesAsksForNotifications_data()
{
    QTest::addColumn<QStringList>("onThePath");
    QTest::addColumn<CommandLine>("commandLine");
    QTest::addColumn<QString>("started");
    // The notify column is the variable's value as the started program sees it, with the empty
    // string when it is unset or empty.
    QTest::addColumn<QString>("notify"); // QUORVANE_NOTIFY as the started program sees it

    // A play and a recording without a terminal run out of sight and see 1. A recording in a
    // terminal and the editor see nothing.
    QTest::newRow("a play") << QStringList{"pulsrec.exe", "xterm"} << play << "pulsrec.exe" << "1";
    QTest::newRow("a recording without a terminal") << QStringList{"pulsrec.exe"} << record << "pulsrec.exe" << "1";
    QTest::newRow("a recording in a terminal") << QStringList{"pulsrec.exe", "xterm"} << record << "xterm" << "";
    QTest::newRow("the editor") << QStringList{"notepad.exe"} << edit << "notepad.exe" << "";
}

void TestLauncher::onlyARunThatNobodySeesAsksForNotifications()
{
    QFETCH(QStringList, onThePath);
    QFETCH(CommandLine, commandLine);
    QFETCH(QString, started);
    QFETCH(QString, notify);

    const QString seen = m_work->filePath("notify.seen");
    // Every program on the PATH gets the same script, so whichever one is started writes the file.
    for (const QString &program : onThePath)
        m_programs->add(program, true, "printf '%s' \"$QUORVANE_NOTIFY\" > '" + seen.toLocal8Bit() + "'\n");
    // The variable is set in the test's own environment, so an empty value proves the launcher
    // kept it from the program rather than only failing to add it.
    qputenv("QUORVANE_NOTIFY", "1"); // the pad's own environment passes nothing on
    const std::optional<QString> error = m_launcher.launch(commandLine);
    // It is removed again at once, so no later launch can inherit it.
    qunsetenv("QUORVANE_NOTIFY");
    QCOMPARE(error, noError);
    QTRY_VERIFY(!m_programs->log(started).isEmpty());
    // The file appears only after the started program has run, which happens after launch()
    // returns.
    QTRY_VERIFY(QFile::exists(seen));
    QFile file(seen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), notify);
}

// A play that fails where no notification can be shown: the sampler writes the notification on its
// standard error, behind its usual lines, and the pad is told its summary and reason, lines and all.
void TestLauncher::samplerFailureThatNoNotificationShowedIsReported_data()
{
    QTest::addColumn<QByteArray>("then");
    // The reported column holds the summary and the reason that failedUnseen must carry, or
    // nothing if no signal is expected.
    QTest::addColumn<QStringList>("reported"); // summary and reason; empty: nothing

    // Lines the sampler writes before any marker; they are never part of what is reported.
    const QByteArray usual = "echo 'pulsrec.exe: C2: no infrared receiver' >&2\necho 'Linux lists none' >&2\n";
    // The marker starts a line and is followed by the summary. The following lines indented by two
    // blanks form the reason: each loses those two blanks, and they are joined with line breaks.
    QTest::newRow("not shown: its summary and every line of its reason")
            << usual + "echo 'notification not shown: Sample not played' >&2\n"
                       "echo '  COM2: no infrared receiver' >&2\necho '  Linux lists none' >&2\nexit 66\n"
            << QStringList{"Sample not played", "COM2: no infrared receiver\nLinux lists none"};
    // Only the first two blanks are removed, so "    C1 /dev/lirc0" keeps two blanks of its own
    // indent.
    QTest::newRow("a reason's own indent is kept")
            << QByteArray("echo 'notification not shown: Sample not played' >&2\n"
                          "echo '  COM3 has no infrared device' >&2\necho '    C1 /dev/lirc0' >&2\nexit 66\n")
            << QStringList{"Sample not played", "COM3 has no infrared device\n  C1 /dev/lirc0"};
    // A sampler ended by a signal after writing the marker is still reported.
    QTest::newRow("not shown, the sampler ended by a signal after it")
            << QByteArray("echo 'notification not shown: Sample not played' >&2\necho '  stopped' >&2\n"
                          "kill -TERM $$\n")
            << QStringList{"Sample not played", "stopped"};
    // Exit status 66 without the marker means the notification was shown, so nothing is reported.
    QTest::newRow("the notification was shown: nothing") << usual + "exit 66\n" << QStringList();
    QTest::newRow("the marker inside a line is no marker")
            << usual + "echo 'butt7.but: notification not shown: x' >&2\nexit 66\n" << QStringList();
    QTest::newRow("a play that works: nothing") << QByteArray("exit 0\n") << QStringList();
}

void TestLauncher::samplerFailureThatNoNotificationShowedIsReported()
{
    QFETCH(QByteArray, then);
    QFETCH(QStringList, reported);
    m_programs->add("pulsrec.exe", true, then);
    QSignalSpy unseen(&m_launcher, &Launcher::failedUnseen);
    QSignalSpy failures(&m_launcher, &Launcher::failedAfterStart);

    QCOMPARE(m_launcher.launch(play), noError);
    // The test first waits until the sampler has run, so the signal checks below come after its
    // start.
    QTRY_VERIFY(!m_programs->log("pulsrec.exe").isEmpty());
    if (reported.isEmpty()) {
        // When nothing is expected, the test waits half a second before checking that no signal
        // arrived.
        QTest::qWait(500);
        QCOMPARE(unseen.count(), 0);
    } else {
        QTRY_COMPARE(unseen.count(), 1);
        QCOMPARE((QStringList{unseen.at(0).at(0).toString(), unseen.at(0).at(1).toString()}), reported);
    }
    // A play's failures are never reported through failedAfterStart, which the tests above use for
    // terminals that end at once.
    QCOMPARE(failures.count(), 0);
}

// These tests need no widgets, so QTEST_GUILESS_MAIN runs them under a QCoreApplication; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
