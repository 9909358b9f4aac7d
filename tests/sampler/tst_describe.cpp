/*
 * Checks sampler::describeButtonFile, which turns a button file's text and its file name into
 * either a report or a Failure. The report gives the caption, tooltip, signal and decoded
 * protocol. The first rows compare whole files with the exact report. The demo rows read the
 * example buttons and check only that the caption and the decoded scancode appear. Each test makes
 * one call and checks which alternative of the returned variant it holds.
 */
#include "commands/describe.h"

#include <QFile>
#include <QTest>

class TestDescribe : public QObject
{
    Q_OBJECT

private slots:
    void describesWhatTheFileHolds_data();
    void describesWhatTheFileHolds();
    void aFileWithoutASampleFailsAsAPlayWould();
    void theDemoButtonsHoldATelevisionsCodes_data();
    void theDemoButtonsHoldATelevisionsCodes();
};

void TestDescribe::describesWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("described");

    // Two equal scancodes are a press and one repeat. Each NEC frame is 67 values: a header pulse
    // and space, 32 bit pairs and a closing pulse. One space joins the two frames, so 67 + 1 + 67
    // = 135.
    QTest::newRow("a scancode, held")
        << QByteArray("Power    the television, on and off\nscancode nec:0x408\nscancode nec:0x408\n")
        << "butt7.but\n  caption  Power\n  tooltip  the television\n"
           "  signal   135 pulses and spaces, 176.1 ms, carrier 38000 Hz\n"
           "  decoded  nec:0x408 (NEC address 0x04 command 0x08; code NEC1 D=4 F=8), and 1 repeat\n";
    // The head's first nine characters are the caption and the rest is the tooltip. "Lautstärk" is
    // nine characters but ten bytes, so "e+ volume up" goes to the tooltip.
    QTest::newRow("characters, not bytes, make the caption")
        << QByteArray("Lautst\xc3\xa4rke+ volume up\nscancode rc5:0x1e10\n")
        << QString::fromUtf8("butt7.but\n  caption  Lautst\u00e4rk\n  tooltip  e+ volume up\n"
                             "  signal   21 pulses and spaces, 23.1 ms, carrier 36000 Hz\n"
                             "  decoded  rc5:0x1e10 (RC-5 address 0x1E command 0x10; code RC5 D=30 F=16)\n");
    QTest::newRow("two codes one after the other")
        << QByteArray("Guide    two frames\nscancode nec:0xa399\nscancode nec:0xa3d1\n")
        << "butt7.but\n  caption  Guide\n  tooltip  two frames\n"
           "  signal   135 pulses and spaces, 176.1 ms, carrier 38000 Hz\n"
           "  decoded  nec:0xa399 (NEC address 0xA3 command 0x99; code NEC1 D=163 F=153), then nec:0xa3d1 (NEC address 0xA3 command 0xD1; code NEC1 D=163 F=209)\n";
    // An address takes as many digits as its protocol sends bytes of it: 0xFF is one byte, 0xFFFF two.
    QTest::newRow("an address of one byte, all ones")
        << QByteArray("Top      x\nscancode nec:0xff08\n")
        << "butt7.but\n  caption  Top\n  tooltip  x\n  signal   67 pulses and spaces, 68.1 ms, carrier 38000 Hz\n"
           "  decoded  nec:0xff08 (NEC address 0xFF command 0x08; code NEC1 D=255 F=8)\n";
    QTest::newRow("an address of two bytes, all ones")
        << QByteArray("Top      x\nscancode necx:0xffff08\n")
        << "butt7.but\n  caption  Top\n  tooltip  x\n  signal   67 pulses and spaces, 77.1 ms, carrier 38000 Hz\n"
           "  decoded  necx:0xffff08 (NEC extended address 0xFFFF command 0x08; code NEC1 D=255 S=255 F=8)\n";
    // A quoted head is read without its quotes before it is cut, and the comma inside the quotes
    // does not end it. "Odd, quot" is nine characters and "ed" is what remains.
    QTest::newRow("raw and unknown, no carrier")
        << QByteArray("\"Odd, quoted\"\n+3000 -1000 +200 -2500 +700 -700 +1500\n")
        << "butt7.but\n  caption  Odd, quot\n  tooltip  ed\n"
           "  signal   7 pulses and spaces, 9.6 ms, no carrier named\n  decoded  no known protocol\n";
    // The caption is cut before it is escaped. "Mute", ESC, "[2J" and one blank make the nine
    // characters, so the tooltip keeps the two blanks that follow.
    QTest::newRow("control characters in the head are shown escaped")
        << QByteArray("Mute\x1b[2J   x\nscancode jvc:0x317\n")
        << "butt7.but\n  caption  Mute\\x1b[2J\n  tooltip    x\n"
           "  signal   35 pulses and spaces, 36.3 ms, carrier 38000 Hz\n"
           "  decoded  jvc:0x317 (JVC address 0x03 command 0x17; code JVC D=3 F=23)\n";
}

void TestDescribe::describesWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, described);
    // The second argument is the name that heads the report.
    const auto result = sampler::describeButtonFile(file.toStdString(), "butt7.but");
    // A file that can be described yields the string alternative; any Failure fails here.
    QVERIFY(std::holds_alternative<std::string>(result));
    QCOMPARE(QString::fromStdString(std::get<std::string>(result)), described);
}

void TestDescribe::aFileWithoutASampleFailsAsAPlayWould()
{
    // The head names a caption, but no scancode or timings follow it.
    const auto result = sampler::describeButtonFile("Power    on\n", "butt7.but");
    QVERIFY(std::holds_alternative<sampler::Failure>(result));
    // Failure carries an exit status and a message; this test expects what playing the same file
    // would give.
    QCOMPARE(std::get<sampler::Failure>(result).status, EX_DATAERR);
    QVERIFY(std::get<sampler::Failure>(result).message.starts_with("butt7.but holds no sample yet"));
}

// The demo folder's buttons send what their captions say, as an RC-5 television and player take it.
void TestDescribe::theDemoButtonsHoldATelevisionsCodes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("decoded");

    // Each row's tag is the caption the file must show. The decoded text ends in a blank so that
    // rc5:0xc cannot match a longer code that starts the same way.
    QTest::newRow("Power") << "butt1.but" << "rc5:0xc ";
    QTest::newRow("Vol +") << "butt2.but" << "rc5:0x10 ";
    QTest::newRow("Vol -") << "butt3.but" << "rc5:0x11 ";
    QTest::newRow("Mute") << "butt4.but" << "rc5:0xd ";
    QTest::newRow("Ch +") << "butt6.but" << "rc5:0x20 ";
    QTest::newRow("Ch -") << "butt7.but" << "rc5:0x21 ";
    QTest::newRow("Input") << "butt11.but" << "rc5:0x38 ";
    QTest::newRow("Info") << "butt16.but" << "rc5:0xf ";
    QTest::newRow("Play") << "butt21.but" << "rc5:0x535 ";
    QTest::newRow("Pause") << "butt22.but" << "rc5:0x530 ";
    QTest::newRow("Stop") << "butt23.but" << "rc5:0x536 ";
}

void TestDescribe::theDemoButtonsHoldATelevisionsCodes()
{
    QFETCH(QString, file);
    QFETCH(QString, decoded);
    // EXAMPLES_PATH is joined to "/" as a string literal, so the folder is fixed when the test is
    // built.
    QFile button(QStringLiteral(EXAMPLES_PATH "/") + file);
    QVERIFY(button.open(QIODevice::ReadOnly));
    const auto result = sampler::describeButtonFile(button.readAll().toStdString(), file.toStdString());
    QVERIFY(std::holds_alternative<std::string>(result));
    const QString described = QString::fromStdString(std::get<std::string>(result));
    QVERIFY2(described.contains("  decoded  " + decoded), qPrintable(described));
    // The data tag doubles as the expected caption.
    QVERIFY2(described.contains("  caption  " + QString(QTest::currentDataTag())), qPrintable(described));
}

QTEST_APPLESS_MAIN(TestDescribe)
#include "tst_describe.moc"
