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
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("fits") << "a few words" << 40 << "a few words\n";
    QTest::newRow("exactly fits") << "a few words" << 11 << "a few words\n";
    QTest::newRow("one column short") << "a few words" << 10 << "a few\nwords\n";
    QTest::newRow("further lines keep the indent") << "    kernel protocols: lirc nec rc-5" << 24
                                                    << "    kernel protocols:\n    lirc nec rc-5\n";
    QTest::newRow("a word longer than a line stands whole")
        << "see /sys/class/rc/rc0/protocols now" << 10 << "see\n/sys/class/rc/rc0/protocols\nnow\n";
    QTest::newRow("characters, not bytes") << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9") << 7
                                           << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9\n");
    QTest::newRow("blanks in a row fold") << "a   b" << 40 << "a b\n";
    QTest::newRow("nothing") << "" << 40 << "\n";
}

void TestWrapText::wrapsAtBlanks()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    QCOMPARE(QString::fromStdString(sampler::wrapText(line.toStdString(), std::size_t(width))), wrapped);
}

QTEST_APPLESS_MAIN(TestWrapText)
#include "tst_wraptext.moc"
