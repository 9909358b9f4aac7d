#include "core/launcher.h"

#include "recordinglauncher.h"
#include "standinprograms.h"

#include <QTemporaryDir>
#include <QTest>

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsTheProgramWithItsWordsInTheCurrentFolder_data();
    void startsTheProgramWithItsWordsInTheCurrentFolder();
    void missingProgramIsAnError_data();
    void missingProgramIsAnError();
    void editorFallsBackToTheDesktopOpener();
    void editorOnThePathIsStartedItself();
    void samplerAndTerminalChoices_data();
    void samplerAndTerminalChoices();
    void noSamplerAnywhereIsAnError();

private:
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<StandInPrograms> m_programs;
    QString m_savedFolder;
    ProcessLauncher m_launcher;
};

void TestLauncher::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_programs = std::make_unique<StandInPrograms>();
    m_savedFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_work->path()));
}

void TestLauncher::cleanup()
{
    QDir::setCurrent(m_savedFolder);
    m_programs.reset();
    m_work.reset();
}

void TestLauncher::startsTheProgramWithItsWordsInTheCurrentFolder_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("arguments");

    QTest::newRow("play") << "pulsrec.exe butt7.but C2" << "[butt7.but] [C2]";
    QTest::newRow("help") << "pulsrec.exe ?" << "[?]";
    QTest::newRow("double blank") << "pulsrec.exe butt7.but  C2" << "[butt7.but] [C2]";
    QTest::newRow("shell separator stays a word") << "pulsrec.exe butt7.but C2;touch pwned"
                                                  << "[butt7.but] [C2;touch] [pwned]";
    QTest::newRow("shell substitution stays a word") << "pulsrec.exe butt7.but C2 $(touch pwned) `touch pwned`"
                                                     << "[butt7.but] [C2] [$(touch] [pwned)] [`touch] [pwned`]";
    QTest::newRow("quotes are not processed") << "pulsrec.exe \"a b\" 'c'" << "[\"a] [b\"] ['c']";
}

void TestLauncher::startsTheProgramWithItsWordsInTheCurrentFolder()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, arguments);
    m_programs->add("pulsrec.exe");

    QCOMPARE(m_launcher.launch({commandLine, WindowState::Minimized}), QString());
    QTRY_COMPARE(m_programs->log("pulsrec.exe"), m_work->path() + " " + arguments + "\n");
    QVERIFY(!QFile::exists(m_work->filePath("pwned")));
}

void TestLauncher::missingProgramIsAnError_data()
{
    QTest::addColumn<bool>("present");

    QTest::newRow("not on the PATH") << false;
    QTest::newRow("not executable") << true;
}

void TestLauncher::missingProgramIsAnError()
{
    QFETCH(bool, present);
    if (present)
        m_programs->add("pulsrec.exe", false);

    const QString error = m_launcher.launch({"pulsrec.exe ?", WindowState::Maximized});
    QVERIFY2(error.contains("pulsrec.exe") && error.contains("PATH"), qPrintable(error));
}

void TestLauncher::editorFallsBackToTheDesktopOpener()
{
    m_programs->add("xdg-open");
    QCOMPARE(m_launcher.launch({"notepad.exe butt7.but", WindowState::Normal}), QString());
    QTRY_COMPARE(m_programs->log("xdg-open"), m_work->path() + " [" + m_work->filePath("butt7.but") + "]\n");

    QFile::remove(QDir(qEnvironmentVariable("PATH")).filePath("xdg-open"));
    const QString error = m_launcher.launch({"notepad.exe butt7.but", WindowState::Normal});
    QVERIFY2(error.contains("notepad.exe") && error.contains("xdg-open"), qPrintable(error));
}

void TestLauncher::editorOnThePathIsStartedItself()
{
    m_programs->add("notepad.exe");
    m_programs->add("xdg-open");
    QCOMPARE(m_launcher.launch({"notepad.exe butt7.but", WindowState::Normal}), QString());
    QTRY_COMPARE(m_programs->log("notepad.exe"), m_work->path() + " [butt7.but]\n");
    QCOMPARE(m_programs->log("xdg-open"), QString());
}

namespace {

const CommandLine play{"pulsrec.exe butt7.but C2", WindowState::Minimized};
const CommandLine record{"pulsrec.exe butt7.but q C2 !100 =2560 +1500", WindowState::Minimized, true};
const CommandLine sampleScreen{"pulsrec.exe C2 !100 =2560 +1500", WindowState::Maximized, true};
const CommandLine help{"pulsrec.exe ?", WindowState::Maximized, true};
const CommandLine edit{"notepad.exe butt7.but", WindowState::Normal};

} // namespace

// Which programs are on the PATH (a name, or name=target for a link), whether the pad's own sampler is
// there, the command line, and which stand-in starts with which words: {sampler} is the path of the
// sampler that is used, {bin} the PATH's folder.
void TestLauncher::samplerAndTerminalChoices_data()
{
    QTest::addColumn<QStringList>("onThePath");
    QTest::addColumn<bool>("bundled");
    QTest::addColumn<CommandLine>("commandLine");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("words");

    const QStringList samplerOnly{"pulsrec.exe"};
    QTest::newRow("sampler on the PATH wins over the pad's own")
            << samplerOnly << true << play << "pulsrec.exe" << "[butt7.but] [C2]";
    QTest::newRow("only the pad's own sampler") << QStringList() << true << play << "bundled" << "[butt7.but] [C2]";
    QTest::newRow("a play gets no terminal")
            << QStringList{"xdg-terminal-exec"} << true << play << "bundled" << "[butt7.but] [C2]";

    const QString recordWords = "[butt7.but] [q] [C2] [!100] [=2560] [+1500]";
    const QStringList both{"xdg-terminal-exec", "x-terminal-emulator"};
    QTest::newRow("record in xdg-terminal-exec")
            << both << true << record << "xdg-terminal-exec" << "wait=1 [{sampler}] " + recordWords;
    QTest::newRow("sample screen in xdg-terminal-exec, which cannot maximize")
            << both << true << sampleScreen << "xdg-terminal-exec"
            << "wait=1 [{sampler}] [C2] [!100] [=2560] [+1500]";
    QTest::newRow("help in xdg-terminal-exec, the sampler from the PATH")
            << QStringList{"xdg-terminal-exec", "pulsrec.exe"} << false << help << "xdg-terminal-exec"
            << "wait=1 [{bin}/pulsrec.exe] [?]";
    QTest::newRow("record in x-terminal-emulator of an unknown terminal")
            << QStringList{"x-terminal-emulator"} << true << record << "x-terminal-emulator"
            << "wait=1 [-e] [{sampler}] " + recordWords;
    QTest::newRow("help in x-terminal-emulator that is xterm, maximized")
            << QStringList{"xterm", "x-terminal-emulator=xterm"} << true << help << "xterm"
            << "wait=1 [-maximized] [-e] [{sampler}] [?]";
    QTest::newRow("record in x-terminal-emulator that is xterm, not maximized")
            << QStringList{"xterm", "x-terminal-emulator=xterm"} << true << record << "xterm"
            << "wait=1 [-e] [{sampler}] " + recordWords;
    QTest::newRow("sample screen in gnome-terminal, the first common terminal")
            << QStringList{"gnome-terminal", "xterm"} << true << sampleScreen << "gnome-terminal"
            << "wait=1 [--maximize] [--] [{sampler}] [C2] [!100] [=2560] [+1500]";
    QTest::newRow("record with no terminal at all starts as a play does")
            << QStringList() << true << record << "bundled" << recordWords;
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
    const QString bundledSampler = bundled ? m_programs->addOffThePath("bundled") : QString();
    ProcessLauncher launcher(bundledSampler);

    QCOMPARE(launcher.launch(commandLine), QString());
    const QString sampler = onThePath.contains("pulsrec.exe") ? m_programs->binPath() + "/pulsrec.exe" : bundledSampler;
    words.replace("{sampler}", sampler).replace("{bin}", m_programs->binPath());
    QTRY_COMPARE(m_programs->log(started), m_work->path() + " " + words + "\n");
    for (const QString &other : onThePath + QStringList{"bundled"}) {
        const QString name = other.section(u'=', 0, 0);
        if (name != started && !(name == "x-terminal-emulator" && started == "xterm"))
            QCOMPARE(m_programs->log(name), QString());
    }
}

void TestLauncher::noSamplerAnywhereIsAnError()
{
    m_programs->add("xdg-terminal-exec");
    ProcessLauncher launcher(m_work->filePath("no-such-folder/pulsrec.exe"));
    const QString error = launcher.launch(record);
    QVERIFY2(error.contains("pulsrec.exe") && error.contains("PATH"), qPrintable(error));
    QCOMPARE(m_programs->log("xdg-terminal-exec"), QString());
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
