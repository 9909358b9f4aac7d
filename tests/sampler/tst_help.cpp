/*
 * Tests the sampler's help text and its terminal-size probe with QtTest. The help is rendered at
 * several widths through lines() and compared word for word with a 1000-column rendering, so
 * wrapping may only move line breaks and never change or split a word. For the size probe, a
 * pseudo-terminal opened with a chosen window size and the write end of a pipe are the descriptors
 * handed to terminalSize, while COLUMNS is set for the call and restored right after it.
 */
#include "commands/help.h"
#include "terminalsize.h"

#include <QTest>

#include <pty.h>
#include <unistd.h>

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void fitsItsWidthWithoutBreakingAWord_data();
    void fitsItsWidthWithoutBreakingAWord();
    void teachesThePadFirstAndFitsTheSizeTerminalsOpenAt();
    void terminalSizeIsReadFromTheTerminal_data();
    void terminalSizeIsReadFromTheTerminal();
};

namespace {

QStringList lines(unsigned width)
{
    QStringList all = QString::fromStdString(sampler::helpText(width)).split(u'\n');
    // When the help ends with a newline, split leaves an empty last entry; dropping it keeps the
    // line count and the last-line check true to what is shown.
    if (all.last().isEmpty())
        all.removeLast();
    return all;
}

QStringList words(const QStringList &lines)
{
    // Joining with spaces and splitting with SkipEmptyParts gives the bare word sequence, whatever
    // the line breaks and indentation were.
    return lines.join(u' ').split(u' ', Qt::SkipEmptyParts);
}

} // namespace

void TestHelp::fitsItsWidthWithoutBreakingAWord_data()
{
    QTest::addColumn<unsigned>("width");

    QTest::newRow("80 columns") << 80u;
    QTest::newRow("72 columns") << 72u;
    QTest::newRow("60 columns") << 60u;
    QTest::newRow("40 columns") << 40u;
    // At 12 columns some word is longer than the width, so only the one-word exemption below lets
    // that line pass.
    QTest::newRow("narrower than its longest word") << 12u;
}

void TestHelp::fitsItsWidthWithoutBreakingAWord()
{
    QFETCH(unsigned, width);
    // 1000 columns serves as the reference rendering that the narrow one must match word for word.
    const QStringList unbroken = lines(1000);
    const QStringList broken = lines(width);

    QCOMPARE(words(broken), words(unbroken));
    for (const QString &line : broken) {
        // A line that is a single word after trimming may exceed the width, because a word is
        // never broken: at 12 columns a 15-character word stands alone on a 15-character line.
        const bool oneWord = line.trimmed().count(u' ') == 0;
        QVERIFY2(line.size() <= int(width) || oneWord, qPrintable(line));
        QVERIFY2(!line.endsWith(u' '), qPrintable(line));
    }
}

// A terminal that cannot start maximized opens at 100 columns and 42 rows: the help, a blank line and
// "Press Enter to close this window." fit it without paging.
void TestHelp::teachesThePadFirstAndFitsTheSizeTerminalsOpenAt()
{
    const QStringList shown = lines(100);
    // The 2 counts the blank line and the closing prompt, so the help itself may use at most 40 of
    // the 42 rows.
    QVERIFY2(shown.size() + 2 <= 42, qPrintable(QString::number(shown.size())));
    const QString text = shown.join(u'\n');
    QVERIFY(text.indexOf("shift+click") < text.indexOf("usage: quorvane-sampler FILE PORT"));
    QVERIFY(shown.last().contains("man quorvane-sampler"));
}

// On a terminal, its size; without one, or when the terminal tells no width, COLUMNS, else 80.
void TestHelp::terminalSizeIsReadFromTheTerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<unsigned>("columns");
    QTest::addColumn<QByteArray>("columnsVariable");
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<unsigned>("height");

    QTest::newRow("a terminal of 50 columns") << true << 50u << QByteArray("120") << 50u << 24u;
    QTest::newRow("a terminal of 132 columns") << true << 132u << QByteArray() << 132u << 24u;
    // A window size of 0 columns counts as no width, so with COLUMNS empty the width falls back to
    // 80 and the rows read as 0.
    QTest::newRow("a terminal that tells no width") << true << 0u << QByteArray() << 80u << 0u;
    // The pipe end is no terminal, so the 50 columns given to the pty are ignored and the rows
    // come back as 0.
    QTest::newRow("no terminal") << false << 50u << QByteArray() << 80u << 0u;
    QTest::newRow("no terminal, COLUMNS set") << false << 50u << QByteArray("120") << 120u << 0u;
}

void TestHelp::terminalSizeIsReadFromTheTerminal()
{
    QFETCH(bool, terminal);
    QFETCH(unsigned, columns);
    QFETCH(QByteArray, columnsVariable);
    QFETCH(unsigned, width);
    QFETCH(unsigned, height);

    int controller = -1, shown = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    QVERIFY(openpty(&controller, &shown, nullptr, nullptr, &size) == 0);
    int pipeEnds[2] = {-1, -1};
    QVERIFY(pipe(pipeEnds) == 0);
    const QByteArray savedColumns = qgetenv("COLUMNS");
    qputenv("COLUMNS", columnsVariable);
    const sampler::TerminalSize found = sampler::terminalSize(terminal ? shown : pipeEnds[1]);
    qputenv("COLUMNS", savedColumns);
    // The descriptors are closed before the comparisons, because a failing QCOMPARE returns from
    // the test at once.
    for (const int descriptor : {controller, shown, pipeEnds[0], pipeEnds[1]})
        close(descriptor);
    QCOMPARE(found.columns, std::size_t(width));
    QCOMPARE(found.rows, std::size_t(height));
}

QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
