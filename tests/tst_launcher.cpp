#include "core/launcher.h"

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

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
