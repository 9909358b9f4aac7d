/*
 * Tests wrapText, which breaks one line at blanks to fit a width, indenting further lines like the
 * line itself or by a given hang, and wrapLines, which wraps each line of a text in turn. The rows
 * cover fitting, breaking, words longer than a line, characters of more than one byte and runs of
 * blanks. Real messages are then wrapped at 60, 80 and 212 columns and checked for line length and
 * for words kept whole.
 */
#include "wraptext.h"

#include <QTest>

class TestWrapText : public QObject
{
    Q_OBJECT

private slots:
    void wrapsAtBlanks_data();
    void wrapsAtBlanks();
    void wrapsEachLine_data();
    void wrapsEachLine();
    void aMessageFitsEveryWidthWordByWord_data();
    void aMessageFitsEveryWidthWordByWord();
};

void TestWrapText::wrapsAtBlanks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("hang"); // -1: the line's own indent
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("fits") << "a few words" << 40 << -1 << "a few words\n";
    // Eleven characters fit in 11 columns.
    QTest::newRow("exactly fits") << "a few words" << 11 << -1 << "a few words\n";
    QTest::newRow("one column short") << "a few words" << 10 << -1 << "a few\nwords\n";
    // "    kernel protocols: lirc" would be 26 columns, more than 24, so the line breaks after
    // "protocols:" and the next line keeps the four spaces.
    QTest::newRow("further lines keep the indent") << "    kernel protocols: lirc nec rc-5" << 24 << -1
                                                    << "    kernel protocols:\n    lirc nec rc-5\n";
    // "FILE  a button" is 14 columns, over 12, so it breaks after "a" and later lines start at
    // column 6.
    QTest::newRow("a hang of its own") << "FILE  a button file" << 12 << 6 << "FILE  a\n      button\n      file\n";
    QTest::newRow("a word longer than a line stands whole")
        << "see /sys/class/rc/rc0/protocols now" << 10 << -1 << "see\n/sys/class/rc/rc0/protocols\nnow\n";
    // "été été" is 7 characters but 11 bytes in UTF-8, and it fits in 7 columns.
    QTest::newRow("characters, not bytes") << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9") << 7 << -1
                                           << QStringLiteral("\u00e9t\u00e9 \u00e9t\u00e9\n");
    QTest::newRow("blanks between words stay as written") << "usage: b   c" << 40 << -1 << "usage: b   c\n";
    // The blanks where a line breaks are dropped rather than left at its end.
    QTest::newRow("blanks at a break go") << "a   b" << 3 << -1 << "a\nb\n";
    // Even an empty line ends with a line end.
    QTest::newRow("nothing") << "" << 40 << -1 << "\n";
}

void TestWrapText::wrapsAtBlanks()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(int, hang);
    QFETCH(QString, wrapped);
    // A hang of -1 becomes nullopt, which means the line's own indent.
    const auto hangColumns = hang < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(hang));
    QCOMPARE(QString::fromStdString(sampler::wrapText(line.toStdString(), std::size_t(width), hangColumns)), wrapped);
}

void TestWrapText::wrapsEachLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("one line") << "a few words" << "a few\nwords\n";
    QTest::newRow("two lines, each broken") << "a few words\nand more" << "a few\nwords\nand\nmore\n";
    QTest::newRow("an empty line between stays") << "a\n\nb" << "a\n\nb\n";
    // Every line of the output ends with a line end, so a text ending in one gains an empty last
    // line.
    QTest::newRow("a line end at the end is a last empty line") << "a\n" << "a\n\n";
}

void TestWrapText::wrapsEachLine()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(QString::fromStdString(sampler::wrapLines(text.toStdString(), 7)), wrapped);
}

// What the sampler says at the widths of a small terminal, the 80 columns a terminal opens with and a
// maximized one: no line longer than the width, no word broken or lost.
void TestWrapText::aMessageFitsEveryWidthWordByWord_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("width");

    // The third message joins "short" and "range" with a non-breaking hyphen, so they stay one
    // word.
    const QString messages[] = {
        "pulsrec.exe: C2: no infrared receiver or transmitter is plugged in; plug in one that Linux drives\n"
        "Linux lists none under /sys/class/rc. It drives USB receivers of the Windows Media Center kind (mceusb), "
        "IguanaWorks and other USB ones, the infrared ports built into some PCs (ITE, Nuvoton, Fintek) and receivers "
        "on a board's GPIO pin.",
        "usage: quorvane-sampler import [--from N] [--replace] [--again] [--signals N-M,...] FILE...  buttons from "
        "other IR tools' files\nquorvane-sampler --help shows every form and what its words mean.",
        QStringLiteral("Recording into butt7.but from C1: /dev/lirc0.\nPoint the remote at the receiver and press its "
                       "button now (waiting up to 15 s).\nHold it close to the receiver, a few centimetres away: the "
                       "learning receiver is short\u2011range."),
    };
    for (const int width : {60, 80, 212}) {
        for (std::size_t at = 0; at < std::size(messages); ++at)
            QTest::addRow("message %zu at %d columns", at + 1, width) << messages[at] << width;
    }
}

void TestWrapText::aMessageFitsEveryWidthWordByWord()
{
    QFETCH(QString, message);
    QFETCH(int, width);
    const QString wrapped = QString::fromStdString(sampler::wrapLines(message.toStdString(), std::size_t(width)));
    // chopped(1) removes the final line end so that split gives no empty last line.
    const QStringList lines = wrapped.chopped(1).split(u'\n');
    for (const QString &line : lines)
        QVERIFY2(line.size() <= width, qPrintable(line));
    // simplified() collapses every run of whitespace, so equal results mean the same words in the
    // same order, none broken or lost.
    QCOMPARE(wrapped.simplified(), message.simplified());
    if (width == 212) // a line as wide as the message allows, not one left at 80
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &line) { return line.size() > 80; }));
}

QTEST_APPLESS_MAIN(TestWrapText)
#include "tst_wraptext.moc"
