#include "firstfield/firstfield.h"
#include "samplefile.h"
#include "writeplan.h"

#include <QTest>

#include <numeric>

using sampler::Durations;
using sampler::Failure;
using sampler::Recording;
using sampler::Signal;

namespace {

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

Durations frameOf(const char *protocol, std::uint64_t code)
{
    return *sampler::encode({protocol, code});
}

Durations concatenated(std::initializer_list<Durations> parts)
{
    Durations all;
    for (const Durations &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Recording recordingOf(Durations durations, std::optional<std::uint32_t> carrier = std::nullopt)
{
    Recording recording;
    recording.decoded = sampler::decode(durations);
    recording.signal = Signal{std::move(durations), carrier, std::nullopt};
    return recording;
}

} // namespace

class TestSampleFile : public QObject
{
    Q_OBJECT

private slots:
    void head_data();
    void head();
    void body_data();
    void body();
    void malformedBody_data();
    void malformedBody();
    void noSampleYet_data();
    void noSampleYet();
    void fileTooLarge();
    void writtenBodyReadsBack_data();
    void writtenBodyReadsBack();
    void newHeadLine_data();
    void newHeadLine();
    void writePlan_data();
    void writePlan();
};

void TestSampleFile::head_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("head");

    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    QTest::newRow("one line") << QByteArray("TV on    Volume up\npulse 1\n") << QByteArray("TV on    Volume up\n");
    QTest::newRow("CR LF") << QByteArray("TV on\r\npulse 1\r\n") << QByteArray("TV on\r\n");
    QTest::newRow("CR") << QByteArray("TV on\rpulse 1\r") << QByteArray("TV on\r");
    QTest::newRow("no line end at all") << QByteArray("TV on    Volume up") << QByteArray("TV on    Volume up");
    QTest::newRow("byte-order mark") << bom + "TV on\npulse 1" << bom + "TV on\n";
    QTest::newRow("field ends at a comma") << QByteArray("TV on,old,notes\npulse 1") << QByteArray("TV on,old,notes\n");
    QTest::newRow("quoted head over two lines")
        << QByteArray("\"TV on    Volume,\nand more\" after\npulse 1\n")
        << QByteArray("\"TV on    Volume,\nand more\" after\n");
    QTest::newRow("quoted head over two lines, CR LF")
        << QByteArray("\"TV on\r\nmore\"\r\npulse 1\r\n") << QByteArray("\"TV on\r\nmore\"\r\n");
    QTest::newRow("quote closed at the end") << QByteArray("\"TV on\"") << QByteArray("\"TV on\"");
    QTest::newRow("quote never closed") << QByteArray("\"TV on\npulse 1\n") << QByteArray("\"TV on\npulse 1\n");
    QTest::newRow("blank first line") << QByteArray("\npulse 1\n") << QByteArray("\n");
    QTest::newRow("comma first") << QByteArray(",TV on\npulse 1\n") << QByteArray(",TV on\n");
    QTest::newRow("Windows-1252 text") << QByteArray("Caf\xE9 on\r\npulse 1") << QByteArray("Caf\xE9 on\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only a byte-order mark") << bom << QByteArray();
}

void TestSampleFile::head()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, head);
    QCOMPARE(file.first(qsizetype(sampler::headLength(view(file)))), head);
}

void TestSampleFile::body_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Durations>("durations");
    QTest::addColumn<quint32>("carrier"); // 0: none

    QTest::newRow("keywords") << QByteArray("TV on\ncarrier 38000\npulse 9000\nspace 4500\npulse 563\n")
                              << Durations{9000, 4500, 563} << 38000u;
    QTest::newRow("raw line") << QByteArray("TV on\n+9000 -4500 +563\n") << Durations{9000, 4500, 563} << 0u;
    QTest::newRow("raw lines, tabs and blanks") << QByteArray("TV on\n+1\t -2   +3 \n-4 +5\n")
                                                << Durations{1, 2, 3, 4, 5} << 0u;
    QTest::newRow("values of a kind add up")
        << QByteArray("TV on\npulse 100\npulse 50\nspace 10\ntimeout 20\n-5\npulse 5\n+1\n") << Durations{150, 35, 6}
        << 0u;
    QTest::newRow("leading spaces dropped") << QByteArray("TV on\nspace 500\ntimeout 9\npulse 10\n") << Durations{10}
                                            << 0u;
    QTest::newRow("trailing space dropped") << QByteArray("TV on\npulse 10\nspace 20\npulse 30\ntimeout 125000\n")
                                            << Durations{10, 20, 30} << 0u;
    QTest::newRow("comments and blank lines")
        << QByteArray("TV on\n# a comment\n  // another\n\n\t\npulse 10 \n\t  space 20\t\n# pulse 99\npulse 30")
        << Durations{10, 20, 30} << 0u;
    QTest::newRow("CR LF lines") << QByteArray("TV on\r\npulse 10\r\nspace 20\r\npulse 30\r\n") << Durations{10, 20, 30}
                                 << 0u;
    QTest::newRow("CR lines") << QByteArray("TV on\rpulse 10\rspace 20\rpulse 30\r") << Durations{10, 20, 30} << 0u;
    QTest::newRow("carrier last") << QByteArray("TV on\npulse 10\ncarrier 36000\ncarrier 36000\n") << Durations{10}
                                  << 36000u;
    QTest::newRow("spaces add up to the largest value")
        << QByteArray("TV on\npulse 1\nspace 16777214\nspace 1\npulse 1\n") << Durations{1, 16777215, 1} << 0u;
    QTest::newRow("pulses add up to the longest the kernel sends")
        << QByteArray("TV on\npulse 499999\npulse 1\n") << Durations{500000} << 0u;
    QTest::newRow("largest values") << QByteArray("TV on\ncarrier 1000000\npulse 500000\nspace 16777215\npulse 1\n")
                                    << Durations{500000, 16777215, 1} << 1000000u;
    QTest::newRow("quoted head with a body line in it")
        << QByteArray("\"TV on\npulse 99\" x\npulse 10\n") << Durations{10} << 0u;
    QTest::newRow("a head that looks like a body line") << QByteArray("pulse 99\npulse 10\n") << Durations{10} << 0u;

    const Durations nec = frameOf("nec", 0x408);
    QTest::newRow("scancode") << QByteArray("TV on\nscancode nec:0x408\n") << nec << 38000u;
    const std::uint32_t necGap = 108000 - std::accumulate(nec.begin(), nec.end(), 0u);
    QTest::newRow("scancode twice: frames a period apart")
        << QByteArray("TV on\nscancode nec:0x408\nscancode nec:0x408\n") << concatenated({nec, {necGap}, nec})
        << 38000u;
    QTest::newRow("carrier line before a scancode") << QByteArray("TV on\ncarrier 40000\nscancode rc5:0x1e0c\n")
                                                    << frameOf("rc5", 0x1e0c) << 40000u;
    const Durations rc5 = frameOf("rc5", 0x1e0c);
    const std::uint32_t rc5Gap = 113778 - std::accumulate(rc5.begin(), rc5.end(), 0u);
    QTest::newRow("carrier of the first scancode")
        << QByteArray("TV on\nscancode rc5:0x1e0c\nscancode sony12:0x10015\n")
        << concatenated({rc5, {rc5Gap}, frameOf("sony12", 0x10015)}) << 36000u;
}

void TestSampleFile::body()
{
    QFETCH(QByteArray, file);
    QFETCH(Durations, durations);
    QFETCH(quint32, carrier);
    const auto parsed = sampler::parseSampleFile(view(file), "butt7.but");
    if (const Failure *failure = std::get_if<Failure>(&parsed))
        QFAIL(failure->message.c_str());
    const Signal &sample = std::get<Signal>(parsed);
    QCOMPARE(sample.durations, durations);
    QCOMPARE(sample.carrier.value_or(0), carrier);
}

void TestSampleFile::malformedBody_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown word") << QByteArray("TV on\npulse 1\nfoo 3\n")
                                  << "butt7.but line 3: \"foo 3\" is none of carrier, duty_cycle, pulse, space, "
                                     "timeout, scancode, code, +N -N values, # or // comments";
    QTest::newRow("keyword in capitals") << QByteArray("TV on\nPulse 1\n") << "butt7.but line 2: \"Pulse 1\" is none";
    QTest::newRow("line counted behind a quoted head of two lines")
        << QByteArray("\"TV on\nVolume\"\npulse 1\nbad\n") << "butt7.but line 4: \"bad\"";
    QTest::newRow("line counted with CR LF") << QByteArray("TV on\r\n\r\npulse 1\r\nbad\r\n") << "butt7.but line 4:";
    QTest::newRow("line counted with CR") << QByteArray("TV on\r\rbad\r") << "butt7.but line 3:";
    QTest::newRow("line counted behind a byte-order mark") << QByteArray("\xEF\xBB\xBFTV\nbad") << "butt7.but line 2:";
    QTest::newRow("zero") << QByteArray("TV on\npulse 0\n")
                          << "butt7.but line 2: pulse takes a number of microseconds from 1 to 16777215, not \"0\"";
    QTest::newRow("negative") << QByteArray("TV on\nspace -1\n") << "butt7.but line 2: space takes a number";
    QTest::newRow("too large") << QByteArray("TV on\npulse 16777216\n") << "butt7.but line 2: pulse takes a number";
    QTest::newRow("far too large") << QByteArray("TV on\ntimeout 99999999999999999999999\n")
                                   << "butt7.but line 2: timeout takes a number";
    QTest::newRow("fraction") << QByteArray("TV on\npulse 1.5\n") << "butt7.but line 2: pulse takes a number";
    QTest::newRow("no value") << QByteArray("TV on\npulse\n") << "butt7.but line 2: pulse takes a number";
    QTest::newRow("two values") << QByteArray("TV on\npulse 10 20\n") << "butt7.but line 2: pulse takes a number";
    QTest::newRow("raw value without sign") << QByteArray("TV on\n+10 20\n")
                                            << "butt7.but line 2: \"20\" is neither a pulse +N nor a space -N";
    QTest::newRow("raw sign alone") << QByteArray("TV on\n+10 - 5\n") << "butt7.but line 2: \"-\" is neither";
    QTest::newRow("raw zero") << QByteArray("TV on\n+0\n") << "butt7.but line 2: \"+0\" is neither";
    QTest::newRow("raw letters") << QByteArray("TV on\n+10 -x\n") << "butt7.but line 2: \"-x\" is neither";
    QTest::newRow("spaces add up beyond a sample's range")
        << QByteArray("TV on\npulse 1\nspace 16777215\n-1\npulse 1\n")
        << "butt7.but line 4: spaces in a row add up to more than 16777215 microseconds";
    QTest::newRow("carrier zero") << QByteArray("TV on\ncarrier 0\npulse 1\n")
                                  << "butt7.but line 2: carrier takes a number of Hz from 1 to 1000000, not \"0\"";
    QTest::newRow("carrier too high") << QByteArray("TV on\ncarrier 1000001\n") << "butt7.but line 2: carrier takes";
    QTest::newRow("duty cycle of none") << QByteArray("TV on\nduty_cycle 0\npulse 1\n")
                                        << "butt7.but line 2: duty_cycle takes a percentage from 1 to 99, not \"0\"";
    QTest::newRow("duty cycle as a fraction") << QByteArray("TV on\nduty_cycle 0.25\npulse 1\n")
                                              << "butt7.but line 2: duty_cycle takes a percentage";
    QTest::newRow("two carriers") << QByteArray("TV on\ncarrier 38000\npulse 1\ncarrier 36000\n")
                                  << "butt7.but line 4: carrier 36000 differs from carrier 38000 on line 2";
    QTest::newRow("unknown protocol") << QByteArray("TV on\nscancode rc7:0x1\n")
                                      << "butt7.but line 2: \"rc7:0x1\" is not a scancode such as nec:0x408 "
                                         "(quorvane-sampler protocols lists the protocols)";
    QTest::newRow("code of an unknown protocol") << QByteArray("TV on\ncode NEC9 D=1 F=2\n")
                                                 << "butt7.but line 2: code \"NEC9 D=1 F=2\": no protocol called \"NEC9\"";
    QTest::newRow("code without a parameter it needs")
        << QByteArray("TV on\ncode Mitsubishi D=35\n")
        << "butt7.but line 2: code \"Mitsubishi D=35\": Mitsubishi: no value for parameter F (it takes D=0..127 "
           "F=0..255)";
    QTest::newRow("code with a parameter out of its range")
        << QByteArray("TV on\ncode NEC1 D=4 F=256\n")
        << "butt7.but line 2: code \"NEC1 D=4 F=256\": NEC1: F=256 is out of its range 0..255";
    QTest::newRow("code with a parameter the protocol lacks")
        << QByteArray("TV on\ncode Sony12 D=1 S=2 F=3\n")
        << "butt7.but line 2: code \"Sony12 D=1 S=2 F=3\": Sony12 has no parameter S (it takes D=0..31 F=0..127)";
    QTest::newRow("code with a word that is no parameter")
        << QByteArray("TV on\ncode NEC1 D=4 8\n") << "butt7.but line 2: code \"NEC1 D=4 8\": \"8\" is not a parameter";
    QTest::newRow("scancode without a code") << QByteArray("TV on\nscancode\n")
                                             << "butt7.but line 2: \"\" is not a scancode";
    QTest::newRow("scancode with more words") << QByteArray("TV on\nscancode nec:0x408 x\n")
                                              << "butt7.but line 2: \"nec:0x408 x\" is not a scancode";
    QTest::newRow("code that does not fit")
        << QByteArray("TV on\nscancode nec:0x10000\n")
        << "butt7.but line 2: \"nec:0x10000\": the code does not fit the protocol nec";
    QTest::newRow("control characters escaped") << QByteArray("TV on\nfoo\x1b[2J\x07x\n")
                                                << "butt7.but line 2: \"foo\\x1b[2J\\x07x\" is none";
    QTest::newRow("bytes that are not UTF-8 escaped, characters kept")
        << QByteArray("TV on\n\xff\xc3(\xc2\x85\xc3\xa9\xe2\x82\xac\n")
        << QString::fromUtf8("butt7.but line 2: \"\\xff\\xc3(\\xc2\\x85\u00e9\u20ac\" is none");
    // The first and the last character of each length, and U+FFFD, are shown as they are.
    QTest::newRow("characters at the ends of each UTF-8 length kept")
        << "TV on\n" + QByteArray::fromHex("c280" "dfbf" "e0a080" "efbfbd" "f0908080" "f48fbfbf") + "\n"
        << QString::fromUtf8("butt7.but line 2: \"\\xc2\\x80\u07ff\u0800\ufffd\U00010000\U0010ffff\" is none");
    // Overlong forms, a surrogate, and what lies above U+10FFFF are no characters: each byte escaped.
    QTest::newRow("bytes that only look like UTF-8 escaped")
        << "TV on\n" + QByteArray::fromHex("c1bf" "e09fbf" "eda080" "f08fbfbf" "f4908080") + "\n"
        << "butt7.but line 2: \"\\xc1\\xbf\\xe0\\x9f\\xbf\\xed\\xa0\\x80\\xf0\\x8f\\xbf\\xbf\\xf4\\x90\\x80\\x80\" is none";
    QTest::newRow("C1 controls escaped from the first to the last, a no-break space kept")
        << QByteArray("TV on\nx\xc2\x80\xc2\x9f\xc2\xa0y\n")
        << QString::fromUtf8("butt7.but line 2: \"x\\xc2\\x80\\xc2\\x9f\u00a0y\" is none");
    QTest::newRow("a pulse longer than the kernel sends")
        << QByteArray("TV on\npulse 600000\n")
        << "butt7.but line 2: a pulse of 600000 microseconds is longer than 500000, the most that the kernel "
           "sends at once";
    QTest::newRow("pulses that add up to more than the kernel sends")
        << QByteArray("TV on\n+300000\n+200001\n")
        << "butt7.but line 3: a pulse of 500001 microseconds is longer than 500000";
    QTest::newRow("long line cut short") << "TV on\n" + QByteArray(100, 'x') + "\n"
                                         << "butt7.but line 2: \"" + QString(60, u'x') + "...\" is none";

    QTest::newRow("quote never closed: all of it is the head")
        << QByteArray("\"TV on\npulse 1\n")
        << "butt7.but holds no sample: its first line opens a double quote that is never closed, so the whole "
           "file is its caption";

    QByteArray tooMany = "TV on\n";
    for (std::size_t i = 0; i <= sampler::maxSignalValues; ++i)
        tooMany += i % 2 ? "-1\n" : "+1\n";
    QTest::newRow("too many values") << tooMany << "butt7.but line 65538: more than 65536 pulses and spaces";
}

void TestSampleFile::malformedBody()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const auto parsed = sampler::parseSampleFile(view(file), "butt7.but");
    QVERIFY(std::holds_alternative<Failure>(parsed));
    const Failure &failure = std::get<Failure>(parsed);
    QCOMPARE(failure.status, EX_DATAERR);
    const QString written = QString::fromStdString(failure.message);
    QVERIFY2(written.startsWith(message), qPrintable(written));
}

void TestSampleFile::noSampleYet_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("only a head") << QByteArray("TV on    Volume up\n");
    QTest::newRow("a head without line end") << QByteArray("TV on    Volume up");
    QTest::newRow("comments and a carrier") << QByteArray("TV on\n# nothing yet\n\ncarrier 38000\n");
    QTest::newRow("only spaces") << QByteArray("TV on\nspace 100\ntimeout 200\n");
}

void TestSampleFile::noSampleYet()
{
    QFETCH(QByteArray, file);
    const auto parsed = sampler::parseSampleFile(view(file), "butt7.but");
    QVERIFY(std::holds_alternative<Failure>(parsed));
    QCOMPARE(std::get<Failure>(parsed).status, EX_DATAERR);
    QCOMPARE(std::get<Failure>(parsed).message,
             "butt7.but holds no sample yet: record one with shift+click on its pad button (samples unlocked)");
    QVERIFY(std::get<Failure>(parsed).suggestRecording);
}

void TestSampleFile::fileTooLarge()
{
    constexpr qsizetype fourMiB = 4 * 1024 * 1024;
    QByteArray file = "TV on\npulse 1\n";
    file += QByteArray(fourMiB - file.size(), '\n');
    QVERIFY(std::holds_alternative<Signal>(sampler::parseSampleFile(view(file), "butt7.but")));

    file += '\n';
    const auto parsed = sampler::parseSampleFile(view(file), "butt7.but");
    QVERIFY(std::holds_alternative<Failure>(parsed));
    QCOMPARE(std::get<Failure>(parsed).status, EX_DATAERR);
    QCOMPARE(std::get<Failure>(parsed).message, "butt7.but is larger than 4 MiB, more than any sample needs");
}

void TestSampleFile::writtenBodyReadsBack_data()
{
    QTest::addColumn<Durations>("durations");
    QTest::addColumn<quint32>("measured"); // 0: not measured
    QTest::addColumn<quint32>("carrier");
    QTest::addColumn<QString>("comments");

    // A recording's own values, a little off as received, not the protocol's: decoding must not change them.
    const Durations nec{9120, 4410, 601, 540, 577, 1702, 555};
    const Durations necHeld = concatenated({frameOf("nec", 0x408), {40001, 8999, 2251, 560}});
    QTest::newRow("measured carrier") << frameOf("rc5", 0x1e0c) << 36100u << 36100u
                                      << "# decoded: rc5:0x1e0c (RC-5 address 0x1E command 0x0C; code RC5 D=30 F=12)\n";
    QTest::newRow("decoded, carrier assumed")
        << necHeld << 0u << 38000u
        << "# decoded: nec:0x408 (NEC address 0x04 command 0x08; code NEC1 D=4 F=8), and 1 repeat\n"
           "# carrier not measured: nec's usual carrier assumed\n";
    QTest::newRow("two codes, the second held, then a glitch")
        << concatenated({frameOf("nec", 0x408), {40000}, frameOf("nec", 0x409), {40000, 8999, 2251, 560, 40000, 300}})
        << 0u << 38000u
        << "# decoded: nec:0x408 (NEC address 0x04 command 0x08; code NEC1 D=4 F=8), then nec:0x409 (NEC address "
           "0x04 command 0x09; code NEC1 D=4 F=9), and 1 repeat; a glitch after the last frame passed over\n"
           "# carrier not measured: nec's usual carrier assumed\n";
    QTest::newRow("raw, carrier assumed") << nec << 0u << 38000u
                                          << "# decoded: no known protocol; kept raw\n"
                                             "# carrier not measured: 38000 Hz assumed\n";
}

void TestSampleFile::writtenBodyReadsBack()
{
    QFETCH(Durations, durations);
    QFETCH(quint32, measured);
    QFETCH(quint32, carrier);
    QFETCH(QString, comments);
    Recording recording = recordingOf(durations, measured ? std::optional(measured) : std::nullopt);
    recording.notes = {"recorded 2026-12-12 22:40 from C2: /dev/lirc0", "two\nlines"};

    const std::string body = sampler::formatBody(recording);
    const std::string expectedStart = "# recorded 2026-12-12 22:40 from C2: /dev/lirc0\n# two\\nlines\n"
                                    + comments.toStdString() + "carrier " + std::to_string(carrier) + '\n';
    QCOMPARE(body.substr(0, expectedStart.size()), expectedStart);
    std::string values;
    for (std::size_t i = 0; i < durations.size(); ++i)
        values += (i % 2 ? "space " : "pulse ") + std::to_string(durations[i]) + '\n';
    QCOMPARE(body.substr(expectedStart.size()), values);

    const auto parsed = sampler::parseSampleFile("TV on\n" + body, "butt7.but");
    QVERIFY(std::holds_alternative<Signal>(parsed));
    QCOMPARE(std::get<Signal>(parsed).durations, durations);
    QCOMPARE(std::get<Signal>(parsed).carrier, std::optional(carrier));
}

void TestSampleFile::newHeadLine_data()
{
    QTest::addColumn<Durations>("durations");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("line");

    const QString when = QStringLiteral("2026-12-12 22:40");
    QTest::newRow("nec") << frameOf("nec", 0x408) << when
                         << "NEC 08   NEC address 0x04 command 0x08; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("necx") << frameOf("necx", 0x123408) << when
                          << "NECX 08  NEC extended address 0x1234 command 0x08; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("nec32") << frameOf("nec32", 0x12345678) << when
                           << "NEC32 78 NEC 32-bit code 0x12345678; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("samsung32") << frameOf("samsung32", 0x0702) << when
                               << "SAM32 02 Samsung32 address 0x07 command 0x02; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("jvc") << frameOf("jvc", 0x0317) << when
                         << "JVC 17   JVC address 0x03 command 0x17; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("sony20") << frameOf("sony20", 0x1a0b35) << when
                            << "SONY 35  Sony 20-bit device 0x1A extended 0x0B command 0x35; recorded "
                               "2026-12-12 22:40 from C2\n";
    QTest::newRow("sony12") << frameOf("sony12", 0x10015) << when
                            << "SONY 15  Sony 12-bit device 0x01 command 0x15; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("rc5") << frameOf("rc5", 0x1e4c) << when
                         << "RC5 4C   RC-5 address 0x1E command 0x4C; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("rc6_0") << frameOf("rc6_0", 0x800c) << when
                           << "RC6 0C   RC-6 mode 0 address 0x80 command 0x0C; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("rc6_mce") << frameOf("rc6_mce", 0x800f040c) << when
                             << "MCE 0C   RC-6 Media Center customer 0x800F address 0x04 command 0x0C; recorded "
                                "2026-12-12 22:40 from C2\n";
    QTest::newRow("rc6_6a_20") << frameOf("rc6_6a_20", 0x12345) << when
                               << "RC6A 45  RC-6 mode 6A 20-bit code 0x12345; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("rc5x_20: the command from the middle byte") << frameOf("rc5x_20", 0x010203) << when
        << "RC5X 02  RC-5X address 0x01 command 0x02 extended 0x03; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("sanyo") << frameOf("sanyo", 0x1fff02) << when
                           << "SANYO 02 Sanyo address 0x1FFF command 0x02; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("sharp") << frameOf("sharp", 0x0102) << when
                           << "SHARP 02 Sharp address 0x01 command 0x02; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("kaseikyo") << frameOf("kaseikyo", 0x1234080a3d) << when
                              << "KASEI 3D Kaseikyo vendor 0x1234 device 0x8 subdevice 0x0A function 0x3D; recorded "
                                 "2026-12-12 22:40 from C2\n";
    QTest::newRow("panasonic: the caption and the code as published") << frameOf("panasonic", 0x800a3d) << when
        << "PANAS 3D Panasonic D=128 S=10 F=61; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("two codes: the first makes the caption")
        << concatenated({frameOf("nec", 0x408), {40000}, frameOf("nec", 0x409)}) << when
        << "NEC 08   NEC address 0x04 command 0x08; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("raw") << Durations(67, 500) << when
                         << "raw 67   67 pulses and spaces; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("raw, count wider than the caption")
        << Durations(100001, 500) << when
        << "raw 10000100001 pulses and spaces; recorded 2026-12-12 22:40 from C2\n";
    QTest::newRow("no comma, quote or line end from outside")
        << frameOf("nec", 0x408) << QStringLiteral("\"12,12\"\r\n")
        << "NEC 08   NEC address 0x04 command 0x08; recorded '12;12'   from C2\n";
}

void TestSampleFile::newHeadLine()
{
    QFETCH(Durations, durations);
    QFETCH(QString, when);
    QFETCH(QString, line);
    const std::string written = sampler::newHeadLine(recordingOf(durations), when.toStdString(), "C2");
    QCOMPARE(QString::fromStdString(written), line);

    // The pad reads the whole line as the first field: caption and tooltip, nothing cut off.
    const FirstField field = findFirstField(written, true);
    QCOMPARE(field.status, FirstField::Status::Found);
    QCOMPARE(field.end, written.size() - 1);
    QCOMPARE(sampler::headLength(written), written.size());
}

void TestSampleFile::writePlan_data()
{
    QTest::addColumn<Durations>("durations");
    QTest::addColumn<QList<qsizetype>>("pieces"); // their sizes, in order

    QTest::newRow("nothing") << Durations{} << QList<qsizetype>{};
    QTest::newRow("one pulse") << Durations{560} << QList<qsizetype>{1};
    QTest::newRow("trailing space dropped") << Durations{560, 40000} << QList<qsizetype>{1};
    QTest::newRow("3000 values: at most 1024 in a write")
        << Durations(3000, 100) << QList<qsizetype>{1023, 1023, 951};
    QTest::newRow("1024 values and one more") << Durations(1025, 1) << QList<qsizetype>{1023, 1};
    QTest::newRow("exactly 500 ms") << Durations{250000, 100, 249900} << QList<qsizetype>{3};
    QTest::newRow("a microsecond over 500 ms") << Durations{250000, 100, 249901} << QList<qsizetype>{1, 1};
    QTest::newRow("a pulse longer than 500 ms alone")
        << Durations{100, 200, 600000, 300, 100, 200, 100} << QList<qsizetype>{1, 1, 3};
    QTest::newRow("split at 500 ms of signal")
        << Durations(1001, 1000) << QList<qsizetype>{499, 499, 1};

    // Two frames of a long remote: 601 and 599 values of 450 µs pulses and 420 or 1260 µs spaces.
    auto frame = [](std::size_t values) {
        Durations durations;
        for (std::size_t i = 0; i < values; ++i)
            durations.push_back(i % 2 == 0 ? 450 : i % 4 == 1 ? 420 : 1260);
        return durations;
    };
    Durations twoFrames = frame(601);
    twoFrames.push_back(30000);
    const Durations second = frame(599);
    twoFrames.insert(twoFrames.end(), second.begin(), second.end());
    QTest::newRow("two frames: split at the gap between them, not inside a frame")
        << twoFrames << QList<qsizetype>{601, 599};
    Durations threeFrames = twoFrames;
    threeFrames.push_back(30000);
    threeFrames.insert(threeFrames.end(), second.begin(), second.end());
    QTest::newRow("three frames: each gap that is needed") << threeFrames << QList<qsizetype>{601, 599, 599};
    QTest::newRow("no split where all fits, long spaces or not")
        << Durations{560, 40000, 560, 1000, 560} << QList<qsizetype>{5};
}

void TestSampleFile::writePlan()
{
    QFETCH(Durations, durations);
    QFETCH(QList<qsizetype>, pieces);
    const auto planned = sampler::planWrites(durations);
    QList<qsizetype> sizes;
    const std::uint32_t *next = durations.data();
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const std::span<const std::uint32_t> piece = planned[i].values;
        sizes.push_back(qsizetype(piece.size()));
        QCOMPARE(piece.data(), next); // in order, with one space, waited out, between two pieces
        next = piece.data() + piece.size() + 1;
        QCOMPARE(planned[i].gapAfter, i + 1 < planned.size() ? *(next - 1) : 0u);
        QVERIFY(piece.size() <= sampler::maxValuesPerWrite);
        QVERIFY(piece.size() == 1
                || std::accumulate(piece.begin(), piece.end(), std::uint64_t(0)) <= sampler::maxMicrosecondsPerWrite);
    }
    QCOMPARE(sizes, pieces);
}

QTEST_APPLESS_MAIN(TestSampleFile)
#include "tst_samplefile.moc"
