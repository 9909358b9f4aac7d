#include "protocols.h"

#include <QTest>

#include <numeric>
#include <random>

using sampler::Durations;
using sampler::Scancode;

namespace {

Scancode scancode(const char *protocol, quint32 code)
{
    return Scancode{protocol, code};
}

Durations frameOf(const Scancode &code)
{
    const std::optional<Durations> frame = sampler::encode(code);
    if (!frame)
        qFatal("%s does not encode", sampler::scancodeText(code).c_str());
    return *frame;
}

std::uint64_t lengthOf(const Durations &durations)
{
    return std::accumulate(durations.begin(), durations.end(), std::uint64_t(0));
}

// Frames one after another, each starting a period after the one before, as a held key sends them.
Durations heldKey(const std::vector<Durations> &frames, const std::string &protocol)
{
    Durations signal;
    for (const Durations &frame : frames) {
        if (!signal.empty())
            signal.push_back(std::uint32_t(*sampler::protocolPeriod(protocol) - lengthOf(frames.front())));
        signal.insert(signal.end(), frame.begin(), frame.end());
    }
    return signal;
}

// Every value moved by a random part of itself, below a fifth either way; the same seed, the same moves.
Durations jittered(Durations durations, unsigned seed)
{
    std::mt19937 generator(seed);
    for (std::uint32_t &value : durations) {
        const int permille = int(generator() % 399) - 199;
        value = std::uint32_t(std::lround(value * (1000 + permille) / 1000.0));
    }
    return durations;
}

const Durations necRepeatCode{9000, 2250, 563};

} // namespace

Q_DECLARE_METATYPE(Scancode)

namespace sampler {

char *toString(const Scancode &code)
{
    return qstrdup(scancodeText(code).c_str());
}

} // namespace sampler

class TestProtocols : public QObject
{
    Q_OBJECT

private slots:
    void encodedFramesDecodeAlike_data();
    void encodedFramesDecodeAlike();
    void jitteredFramesDecodeAlike_data();
    void jitteredFramesDecodeAlike();
    void heldKeysCountRepeats_data();
    void heldKeysCountRepeats();
    void repeatCodesAlone_data();
    void repeatCodesAlone();
    void unknownSignalsStayRaw_data();
    void unknownSignalsStayRaw();
    void codesThatDoNotFitAreRefused_data();
    void codesThatDoNotFitAreRefused();
    void scancodeText_data();
    void scancodeText();
};

// Codes at the edges of each protocol's layout, and ordinary ones.
static void addCodes()
{
    QTest::addColumn<Scancode>("code");

    QTest::newRow("nec") << scancode("nec", 0x408);
    QTest::newRow("nec, all zeros") << scancode("nec", 0);
    QTest::newRow("nec, all ones") << scancode("nec", 0xffff);
    QTest::newRow("necx") << scancode("necx", 0x123408);
    QTest::newRow("nec32") << scancode("nec32", 0x12345678);
    QTest::newRow("nec32, all ones") << scancode("nec32", 0xffffffff);
    QTest::newRow("samsung32") << scancode("samsung32", 0x0702);
    QTest::newRow("samsung32, two address bytes") << scancode("samsung32", 0x010702);
    QTest::newRow("rc5, alternating bits: the fewest values") << scancode("rc5", 0x1515);
    QTest::newRow("jvc") << scancode("jvc", 0x0317);
    QTest::newRow("jvc, all ones") << scancode("jvc", 0xffff);
    QTest::newRow("sony12") << scancode("sony12", 0x010015);
    QTest::newRow("sony12, all ones") << scancode("sony12", 0x1f007f);
    QTest::newRow("sony15") << scancode("sony15", 0x970025);
    QTest::newRow("sony20") << scancode("sony20", 0x1a0b35);
    QTest::newRow("sony20, all ones") << scancode("sony20", 0x1fff7f);
    QTest::newRow("rc5") << scancode("rc5", 0x1e0c);
    QTest::newRow("rc5, seventh command bit") << scancode("rc5", 0x0f4c);
    QTest::newRow("rc5, all zeros") << scancode("rc5", 0);
    QTest::newRow("rc5, all ones") << scancode("rc5", 0x1f7f);
    QTest::newRow("rc6_0") << scancode("rc6_0", 0x800c);
    QTest::newRow("rc6_0, all zeros") << scancode("rc6_0", 0);
    QTest::newRow("rc6_0, all ones") << scancode("rc6_0", 0xffff);
    QTest::newRow("rc6_0, alternating") << scancode("rc6_0", 0xaaaa);
}

void TestProtocols::encodedFramesDecodeAlike_data()
{
    addCodes();
}

void TestProtocols::encodedFramesDecodeAlike()
{
    QFETCH(Scancode, code);
    const Durations frame = frameOf(code);
    QVERIFY2(frame.size() % 2 == 1, "a frame starts and ends with a pulse");
    QVERIFY2(lengthOf(frame) < *sampler::protocolPeriod(code.protocol), "frames of a held key do not overlap");
    // A recording shorter than either is refused as a glitch: no frame may be.
    QVERIFY(frame.size() >= sampler::fewestFrameValues);
    QVERIFY(lengthOf(frame) >= sampler::shortestFrameMicroseconds);
    QVERIFY(!sampler::onlyRepeatCodes(frame));

    const std::optional<sampler::Decoded> decoded = sampler::decode(frame);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    QCOMPARE(decoded->repeats, std::size_t(0));
    QCOMPARE(decoded->carrier, *sampler::protocolCarrier(code.protocol));
}

void TestProtocols::jitteredFramesDecodeAlike_data()
{
    addCodes();
}

void TestProtocols::jitteredFramesDecodeAlike()
{
    QFETCH(Scancode, code);
    const Durations frame = frameOf(code);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Durations recorded = jittered(frame, seed);
        const std::optional<sampler::Decoded> decoded = sampler::decode(recorded);
        QVERIFY2(decoded && decoded->scancode == code, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void TestProtocols::heldKeysCountRepeats_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<Scancode>("code");
    QTest::addColumn<quint64>("repeats");

    const Scancode nec = scancode("nec", 0x408);
    Durations necWithRepeatCodes = frameOf(nec);
    for (int i = 0; i < 3; ++i) {
        necWithRepeatCodes.push_back(40000);
        necWithRepeatCodes.insert(necWithRepeatCodes.end(), necRepeatCode.begin(), necRepeatCode.end());
    }
    QTest::newRow("nec with repeat codes") << necWithRepeatCodes << nec << quint64(3);
    QTest::newRow("nec with repeat codes, jittered") << jittered(necWithRepeatCodes, 7) << nec << quint64(3);
    QTest::newRow("nec frames") << heldKey({frameOf(nec), frameOf(nec)}, "nec") << nec << quint64(1);

    const Scancode jvc = scancode("jvc", 0x0317);
    const Durations jvcFrame = frameOf(jvc);
    const Durations jvcWithoutHeader(jvcFrame.begin() + 2, jvcFrame.end());
    QTest::newRow("jvc, repeated without header")
        << heldKey({jvcFrame, jvcWithoutHeader, jvcWithoutHeader}, "jvc") << jvc << quint64(2);

    const Scancode sony = scancode("sony15", 0x970025);
    QTest::newRow("sony, three frames as a remote sends them")
        << jittered(heldKey({frameOf(sony), frameOf(sony), frameOf(sony)}, "sony15"), 3) << sony << quint64(2);

    for (const Scancode &code : {scancode("samsung32", 0x0702), scancode("rc5", 0x1e0c), scancode("rc6_0", 0x800c)}) {
        QTest::addRow("%s frames", code.protocol.c_str())
            << jittered(heldKey({frameOf(code), frameOf(code), frameOf(code), frameOf(code)}, code.protocol), 11)
            << code << quint64(3);
    }
}

void TestProtocols::heldKeysCountRepeats()
{
    QFETCH(Durations, signal);
    QFETCH(Scancode, code);
    QFETCH(quint64, repeats);
    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    QCOMPARE(quint64(decoded->repeats), repeats);
}

void TestProtocols::repeatCodesAlone_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<bool>("alone");

    const Durations nec = frameOf(scancode("nec", 0x408));
    auto joined = [](std::vector<Durations> parts) {
        Durations signal;
        for (const Durations &part : parts) {
            if (!signal.empty())
                signal.push_back(98000);
            signal.insert(signal.end(), part.begin(), part.end());
        }
        return signal;
    };
    QTest::newRow("one repeat code") << necRepeatCode << true;
    QTest::newRow("three repeat codes, jittered")
        << jittered(joined({necRepeatCode, necRepeatCode, necRepeatCode}), 5) << true;
    QTest::newRow("a frame, then repeat codes") << joined({nec, necRepeatCode}) << false;
    QTest::newRow("repeat codes, then a frame") << joined({necRepeatCode, nec}) << false;
    QTest::newRow("a frame alone") << nec << false;
    QTest::newRow("a repeat code cut short") << Durations{9000, 2250} << false;
}

void TestProtocols::repeatCodesAlone()
{
    QFETCH(Durations, signal);
    QFETCH(bool, alone);
    QCOMPARE(sampler::onlyRepeatCodes(signal), alone);
}

void TestProtocols::unknownSignalsStayRaw_data()
{
    QTest::addColumn<Durations>("signal");

    const Durations nec = frameOf(scancode("nec", 0x408));
    QTest::newRow("nothing") << Durations{};
    QTest::newRow("one pulse") << Durations{9000};
    QTest::newRow("a repeat code alone") << necRepeatCode;
    QTest::newRow("a header alone") << Durations{9000, 4500, 563};

    Durations brokenBit = nec;
    brokenBit[11] = 3000;
    QTest::newRow("nec with a space of no bit") << brokenBit;
    QTest::newRow("nec, one bit short") << Durations(nec.begin(), nec.end() - 2);
    Durations longer = nec;
    longer.insert(longer.end(), {563, 563});
    QTest::newRow("nec, one bit too many") << longer;
    QTest::newRow("nec, then another key")
        << heldKey({nec, frameOf(scancode("nec", 0x409))}, "nec");
    QTest::newRow("nec, then noise") << heldKey({nec, {300, 200, 300}}, "nec");

    const Durations jvc = frameOf(scancode("jvc", 0x0317));
    QTest::newRow("jvc without its header, first") << Durations(jvc.begin() + 2, jvc.end());

    Durations sony11 = frameOf(scancode("sony12", 0x010015));
    sony11.resize(sony11.size() - 2);
    QTest::newRow("sony with 11 bits") << sony11;

    Durations rc5 = frameOf(scancode("rc5", 0x1e0c));
    rc5[3] = 2700;
    QTest::newRow("rc5 with three units in a row") << rc5;
    Durations rc6 = frameOf(scancode("rc6_0", 0x800c));
    rc6[3] = 444; // a mode bit of 1: not mode 0
    QTest::newRow("rc6 of another mode") << rc6;

    Durations noise;
    std::mt19937 generator(5);
    for (int i = 0; i < 101; ++i)
        noise.push_back(100 + generator() % 5000);
    QTest::newRow("noise") << noise;
}

void TestProtocols::unknownSignalsStayRaw()
{
    QFETCH(Durations, signal);
    QVERIFY(!sampler::decode(signal));
}

void TestProtocols::codesThatDoNotFitAreRefused_data()
{
    QTest::addColumn<Scancode>("code");

    QTest::newRow("nec, 17 bits") << scancode("nec", 0x10000);
    QTest::newRow("necx, 25 bits") << scancode("necx", 0x1000000);
    QTest::newRow("samsung32, 25 bits") << scancode("samsung32", 0x1000000);
    QTest::newRow("jvc, 17 bits") << scancode("jvc", 0x10000);
    QTest::newRow("sony12, a sixth device bit") << scancode("sony12", 0x200000);
    QTest::newRow("sony12, an eighth command bit") << scancode("sony12", 0x80);
    QTest::newRow("sony12, extended bits") << scancode("sony12", 0x0100);
    QTest::newRow("sony15, a ninth device bit") << scancode("sony15", 0x1000000);
    QTest::newRow("sony20, a sixth device bit") << scancode("sony20", 0x200000);
    QTest::newRow("rc5, a sixth address bit") << scancode("rc5", 0x2000);
    QTest::newRow("rc5, an eighth command bit") << scancode("rc5", 0x80);
    QTest::newRow("rc6_0, 17 bits") << scancode("rc6_0", 0x10000);
    QTest::newRow("unknown protocol") << scancode("rc7", 1);
    QTest::newRow("protocol in capitals") << scancode("NEC", 0x408);
}

void TestProtocols::codesThatDoNotFitAreRefused()
{
    QFETCH(Scancode, code);
    QVERIFY(!sampler::encode(code));
}

void TestProtocols::scancodeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");

    QTest::newRow("nec") << "nec:0x408" << true << "nec:0x408";
    QTest::newRow("capital X and digits") << "rc6_0:0X800C" << true << "rc6_0:0x800c";
    QTest::newRow("leading zeros") << "jvc:0x00000317" << true << "jvc:0x317";
    QTest::newRow("32 bits") << "nec32:0xffffffff" << true << "nec32:0xffffffff";
    QTest::newRow("zero") << "sony12:0x0" << true << "sony12:0x0";
    QTest::newRow("nine digits") << "nec32:0x100000000" << false << "";
    QTest::newRow("decimal") << "nec:1032" << false << "";
    QTest::newRow("no digits") << "nec:0x" << false << "";
    QTest::newRow("not hexadecimal") << "nec:0x40g" << false << "";
    QTest::newRow("a control character") << QStringLiteral("nec:0x4\u00108") << false << "";
    QTest::newRow("blank inside") << "nec: 0x408" << false << "";
    QTest::newRow("no protocol") << ":0x408" << false << "";
    QTest::newRow("no colon") << "nec0x408" << false << "";
    QTest::newRow("unknown protocol") << "rc7:0x1" << false << "";
    QTest::newRow("protocol in capitals") << "NEC:0x408" << false << "";
}

void TestProtocols::scancodeText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, written);
    const std::optional<Scancode> parsed = sampler::parseScancodeText(text.toStdString());
    QCOMPARE(parsed.has_value(), valid);
    if (parsed)
        QCOMPARE(QString::fromStdString(sampler::scancodeText(*parsed)), written);
}

QTEST_APPLESS_MAIN(TestProtocols)
#include "tst_protocols.moc"
