#include "help.h"

#include <QTest>

#include <pty.h>
#include <unistd.h>

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void fitsItsWidthWithoutBreakingAWord_data();
    void fitsItsWidthWithoutBreakingAWord();
    void defaultTerminalShowsTheUsageWithoutScrolling();
    void wrapsToTheTerminalItIsShownIn_data();
    void wrapsToTheTerminalItIsShownIn();
};

namespace {

QStringList lines(unsigned width)
{
    QStringList all = QString::fromStdString(sampler::helpText(width)).split(u'\n');
    if (all.last().isEmpty())
        all.removeLast();
    return all;
}

QStringList words(const QStringList &lines)
{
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
    QTest::newRow("narrower than its longest word") << 12u;
}

void TestHelp::fitsItsWidthWithoutBreakingAWord()
{
    QFETCH(unsigned, width);
    const QStringList unbroken = lines(1000);
    const QStringList broken = lines(width);

    QCOMPARE(words(broken), words(unbroken));
    for (const QString &line : broken) {
        const bool oneWord = line.trimmed().count(u' ') == 0;
        QVERIFY2(line.size() <= int(width) || oneWord, qPrintable(line));
        QVERIFY2(!line.endsWith(u' '), qPrintable(line));
    }
}

// The pad's terminal adds a blank line and "Press Enter to close this window." below the help.
void TestHelp::defaultTerminalShowsTheUsageWithoutScrolling()
{
    const QStringList shown = lines(80);
    QVERIFY2(shown.size() + 2 <= 24, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.first().startsWith("usage: quorvane-sampler FILE PORT"));
    QVERIFY(shown.last().contains("man quorvane-sampler"));
}

// On a terminal, the help wraps to its width; without one, or when the terminal tells no width, to 80.
void TestHelp::wrapsToTheTerminalItIsShownIn_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<unsigned>("columns");
    QTest::addColumn<unsigned>("width");

    QTest::newRow("a terminal of 50 columns") << true << 50u << 50u;
    QTest::newRow("a terminal of 132 columns") << true << 132u << 132u;
    QTest::newRow("a terminal that tells no width") << true << 0u << 80u;
    QTest::newRow("no terminal") << false << 50u << 80u;
}

void TestHelp::wrapsToTheTerminalItIsShownIn()
{
    QFETCH(bool, terminal);
    QFETCH(unsigned, columns);
    QFETCH(unsigned, width);

    int controller = -1, shown = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    QVERIFY(openpty(&controller, &shown, nullptr, nullptr, &size) == 0);
    int pipeEnds[2] = {-1, -1};
    QVERIFY(pipe(pipeEnds) == 0);
    const int savedOutput = dup(STDOUT_FILENO);
    dup2(terminal ? shown : pipeEnds[1], STDOUT_FILENO);
    const std::string text = sampler::helpText();
    dup2(savedOutput, STDOUT_FILENO);
    for (const int descriptor : {savedOutput, controller, shown, pipeEnds[0], pipeEnds[1]})
        close(descriptor);
    QCOMPARE(text, sampler::helpText(width));
}

QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
