#include "core/commandlines.h"

#include <QTest>

class TestCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void defaultsForButtonSeven_data();
    void defaultsForButtonSeven();
    void buttonTenOnCom4();
    void tokensAreTakenAsTheyStand_data();
    void tokensAreTakenAsTheyStand();

private:
    static PadState defaults(const QString &buttonfile);
};

PadState TestCommandLines::defaults(const QString &buttonfile)
{
    PadState state;
    state.port = " C2";
    state.silentcount = " !100";
    state.samplesize = " =2560";
    state.timeoutcursorposition = " +1500";
    state.buttonfile = buttonfile;
    return state;
}

void TestCommandLines::defaultsForButtonSeven_data()
{
    QTest::addColumn<CommandLine>("built");
    QTest::addColumn<CommandLine>("expected");

    const PadState state = defaults("butt7.but");
    QTest::newRow("play") << playCommandLine(state)
                          << CommandLine{"pulsrec.exe butt7.but C2", WindowState::Minimized};
    QTest::newRow("sample") << sampleCommandLine(state)
                            << CommandLine{"pulsrec.exe butt7.but q C2 !100 =2560 +1500", WindowState::Minimized,
                                           Console::Wanted};
    QTest::newRow("edit") << editCommandLine(state) << CommandLine{"notepad.exe butt7.but", WindowState::Normal};
    QTest::newRow("sample screen") << sampleScreenCommandLine(state)
                                   << CommandLine{"pulsrec.exe C2 !100 =2560 +1500", WindowState::Maximized,
                                                  Console::Needed};
    QTest::newRow("help") << helpCommandLine()
                          << CommandLine{"pulsrec.exe ?", WindowState::Maximized, Console::Needed};
}

void TestCommandLines::defaultsForButtonSeven()
{
    QFETCH(CommandLine, built);
    QFETCH(CommandLine, expected);
    QCOMPARE(built.text, expected.text);
    QCOMPARE(int(built.windowState), int(expected.windowState));
    QCOMPARE(int(built.console), int(expected.console));
}

void TestCommandLines::buttonTenOnCom4()
{
    PadState state = defaults("butt10.but");
    state.port = " C4";
    QCOMPARE(playCommandLine(state).text, "pulsrec.exe butt10.but C4");
}

void TestCommandLines::tokensAreTakenAsTheyStand_data()
{
    QTest::addColumn<QString>("silentcount");
    QTest::addColumn<QString>("sampleLine");

    QTest::newRow("without its blank it runs into the word before")
            << "!100" << "pulsrec.exe butt7.but q C2!100 =2560 +1500";
    QTest::newRow("empty adds nothing") << "" << "pulsrec.exe butt7.but q C2 =2560 +1500";
    QTest::newRow("odd marker unchanged") << " x0100" << "pulsrec.exe butt7.but q C2 x0100 =2560 +1500";
}

void TestCommandLines::tokensAreTakenAsTheyStand()
{
    QFETCH(QString, silentcount);
    QFETCH(QString, sampleLine);
    PadState state = defaults("butt7.but");
    state.silentcount = silentcount;
    QCOMPARE(sampleCommandLine(state).text, sampleLine);
}

QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_commandlines.moc"
