#include "wraptext.h"

#include <QTest>

class TestWrapText : public QObject
{
    Q_OBJECT

private slots:
    void wrapsAtBlanks_data();
    void wrapsAtBlanks();
};

void TestWrapText::wrapsAtBlanks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("hang"); // -1: the line's own indent
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("fits") << "a few words" << 40 << -1 << "a few words\n";
    QTest::newRow("exactly fits") << "a few words" << 11 << -1 << "a few words\n";
    QTest::newRow("one column short") << "a few words" << 10 << -1 << "a few\nwords\n";
    QTest::newRow("further lines keep the indent") << "    kernel protocols: lirc nec rc-5" << 24 << -1
                                                    << "    kernel protocols:\n    lirc nec rc-5\n";
    QTest::newRow("a hang of its own") << "FILE  a button file" << 12 << 6 << "FILE  a\n      button\n      file\n";
    QTest::newRow("a word longer than a line stands whole")
        << "see /sys/class/rc/rc0/protocols now" << 10 << -1 << "see\n/sys/class/rc/rc0/protocols\nnow\n";
    QTest::newRow("characters, not bytes") << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9") << 7 << -1
                                           << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9\n");
    QTest::newRow("blanks between words stay as written") << "usage: b   c" << 40 << -1 << "usage: b   c\n";
    QTest::newRow("blanks at a break go") << "a   b" << 3 << -1 << "a\nb\n";
    QTest::newRow("nothing") << "" << 40 << -1 << "\n";
}

void TestWrapText::wrapsAtBlanks()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(int, hang);
    QFETCH(QString, wrapped);
    const auto hangColumns = hang < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(hang));
    QCOMPARE(QString::fromStdString(sampler::wrapText(line.toStdString(), std::size_t(width), hangColumns)), wrapped);
}

QTEST_APPLESS_MAIN(TestWrapText)
#include "tst_wraptext.moc"
