/*
 * Checks the command lines built from a PadState for playing, sampling, editing, the sample screen
 * and help. Each row compares the whole CommandLine value (program, words, window state, console
 * need) with the expected one, so commandlinetesting.h prints both when they differ. It also
 * checks the text that the line prints as.
 */
#include "core/commandlines.h"

#include "commandlinetesting.h"

#include <QTest>

class TestCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void wholeLines_data();
    void wholeLines();

private:
    static PadState defaults(const QString &buttonfile);
};

PadState TestCommandLines::defaults(const QString &buttonfile)
{
    // The stored settings each begin with a blank. The builders join them straight onto what comes
    // before, so that blank is what separates the words.
    PadState state;
    state.port = " C2";
    state.silentcount = " !100";
    state.samplesize = " =2560";
    state.timeoutcursorposition = " +1500";
    state.buttonfile = buttonfile;
    return state;
}

// Each row: the line as built, the whole value it must be, and its text as it is written.
void TestCommandLines::wholeLines_data()
{
    QTest::addColumn<CommandLine>("built");
    QTest::addColumn<CommandLine>("expected");
    QTest::addColumn<QString>("text");

    const PadState state = defaults("butt7.but");
    // Play passes the button file and the port. Sample adds "q" and the three recording settings
    // and asks for a console.
    QTest::newRow("play") << playCommandLine(state)
                          << CommandLine{Program::Sampler, {"pulsrec.exe", "butt7.but", "C2"}, WindowState::Minimized}
                          << "pulsrec.exe butt7.but C2";
    QTest::newRow("sample") << sampleCommandLine(state)
                            << CommandLine{Program::Sampler,
                                           {"pulsrec.exe", "butt7.but", "q", "C2", "!100", "=2560", "+1500"},
                                           WindowState::Minimized, Console::Wanted}
                            << "pulsrec.exe butt7.but q C2 !100 =2560 +1500";
    QTest::newRow("edit") << editCommandLine(state)
                          << CommandLine{Program::Editor, {"notepad.exe", "butt7.but"}, WindowState::Normal}
                          << "notepad.exe butt7.but";
    // The sample screen and help leave out the button file and run maximized with a console that
    // is needed, not just wanted.
    QTest::newRow("sample screen") << sampleScreenCommandLine(state)
                                   << CommandLine{Program::Sampler, {"pulsrec.exe", "C2", "!100", "=2560", "+1500"},
                                                  WindowState::Maximized, Console::Needed}
                                   << "pulsrec.exe C2 !100 =2560 +1500";
    QTest::newRow("help") << helpCommandLine()
                          << CommandLine{Program::Sampler, {"pulsrec.exe", "?"}, WindowState::Maximized,
                                         Console::Needed}
                          << "pulsrec.exe ?";

    // The file name and port both come from the state: butt10.but and C4 show up unchanged.
    PadState buttonTen = defaults("butt10.but");
    buttonTen.port = " C4";
    QTest::newRow("button 10 on COM4")
            << playCommandLine(buttonTen)
            << CommandLine{Program::Sampler, {"pulsrec.exe", "butt10.but", "C4"}, WindowState::Minimized}
            << "pulsrec.exe butt10.but C4";

    // Tokens are taken as they stand.
    const auto sampleWith = [&](const QString &silentcount) {
        // Copies the default state, so each row below changes only silentcount.
        PadState edited = state;
        edited.silentcount = silentcount;
        return sampleCommandLine(edited);
    };
    const auto recording = [](const QStringList &words) {
        return CommandLine{Program::Sampler, words, WindowState::Minimized, Console::Wanted};
    };
    // The words come from splitting the joined text on blanks. " C2" followed by "!100" with no
    // blank becomes the single word "C2!100".
    QTest::newRow("without its blank a token runs into the word before")
            << sampleWith("!100") << recording({"pulsrec.exe", "butt7.but", "q", "C2!100", "=2560", "+1500"})
            << "pulsrec.exe butt7.but q C2!100 =2560 +1500";
    // An empty token adds no word at all, not even an empty one.
    QTest::newRow("an empty token adds nothing")
            << sampleWith("") << recording({"pulsrec.exe", "butt7.but", "q", "C2", "=2560", "+1500"})
            << "pulsrec.exe butt7.but q C2 =2560 +1500";
    QTest::newRow("an odd marker unchanged")
            << sampleWith(" x0100") << recording({"pulsrec.exe", "butt7.but", "q", "C2", "x0100", "=2560", "+1500"})
            << "pulsrec.exe butt7.but q C2 x0100 =2560 +1500";
    // The program sees words, never the blanks between them: a run of blanks separates as one does.
    QTest::newRow("a run of blanks is one separator")
            << sampleWith("   !100") << recording({"pulsrec.exe", "butt7.but", "q", "C2", "!100", "=2560", "+1500"})
            << "pulsrec.exe butt7.but q C2 !100 =2560 +1500";
    // " !1 00" splits into two words, "!1" and "00".
    QTest::newRow("a blank inside a token splits it")
            << sampleWith(" !1 00") << recording({"pulsrec.exe", "butt7.but", "q", "C2", "!1", "00", "=2560", "+1500"})
            << "pulsrec.exe butt7.but q C2 !1 00 =2560 +1500";

    // The sample screen's first token follows the program's name with no blank of the line's own.
    PadState portWithoutBlank = state;
    // The program name has no trailing blank, so "C2" lands directly on it as "pulsrec.exeC2".
    portWithoutBlank.port = "C2";
    QTest::newRow("a port without its blank runs into the program's name")
            << sampleScreenCommandLine(portWithoutBlank)
            << CommandLine{Program::Sampler, {"pulsrec.exeC2", "!100", "=2560", "+1500"}, WindowState::Maximized,
                           Console::Needed}
            << "pulsrec.exeC2 !100 =2560 +1500";
}

void TestCommandLines::wholeLines()
{
    QFETCH(CommandLine, built);
    QFETCH(CommandLine, expected);
    QFETCH(QString, text);
    // The whole value is compared first, then text(), which joins the words with single blanks.
    // That is why the run-of-blanks row prints one blank.
    QCOMPARE(built, expected);
    QCOMPARE(built.text(), text);
}

QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_commandlines.moc"
