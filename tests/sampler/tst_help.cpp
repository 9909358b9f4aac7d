#include "help.h"

#include <QTest>

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void fitsItsWidthWithoutBreakingAWord_data();
    void fitsItsWidthWithoutBreakingAWord();
    void defaultTerminalShowsTheUsageWithoutScrolling();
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

QTEST_GUILESS_MAIN(TestHelp)
#include "tst_help.moc"
