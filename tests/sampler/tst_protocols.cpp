#include "protocols.h"
#include "table.h"

#include <QTest>

#include <numeric>
#include <random>

using sampler::Durations;
using sampler::Scancode;

namespace {

Scancode scancode(const char *protocol, quint64 code)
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

Durations operator+(Durations first, const Durations &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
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

// Every value moved by a random part of itself, below a fifth (or `spread` per mille) either way; the
// same seed, the same moves.
Durations jittered(Durations durations, unsigned seed, int spread = 200)
{
    std::mt19937 generator(seed);
    for (std::uint32_t &value : durations) {
        const int permille = int(generator() % unsigned(2 * spread - 1)) - (spread - 1);
        value = std::uint32_t(std::lround(value * (1000 + permille) / 1000.0));
    }
    return durations;
}

const Durations necRepeatCode{9000, 2250, 563};

// Frames as the protocols' published definitions give them, in microseconds, written apart from the
// encoder's tables: the bits in the order they are sent, or the levels half a bit at a time.

// A pulse-distance frame: the header, then for each bit a pulse of one unit and a space of `zeroSpace`
// (one unit unless given) for 0 or `oneSpace` for 1, then a closing pulse.
QList<double> pulseDistance(double headerPulse, double headerSpace, double unit, double oneSpace, const char *bits,
                            double zeroSpace = 0)
{
    QList<double> frame{headerPulse, headerSpace};
    for (const char bit : std::string_view(bits)) {
        if (bit != ' ')
            frame << unit << (bit == '1' ? oneSpace : zeroSpace ? zeroSpace : unit);
    }
    return frame << unit;
}

// A Sony frame: a header pulse of four units, then for each bit a space of one unit and a pulse of one
// unit for 0 or two for 1.
QList<double> sony(const char *bits)
{
    QList<double> frame{2400};
    for (const char bit : std::string_view(bits)) {
        if (bit != ' ')
            frame << 600 << (bit == '1' ? 1200 : 600);
    }
    return frame;
}

// A Manchester frame behind its leader, from its levels one unit at a time ('1' a pulse, '0' a space):
// units of a level in a row make one value, and a space at either end belongs to the silence around it.
QList<double> manchester(QList<double> leader, double unit, const char *levels)
{
    QList<double> frame = leader;
    for (const char level : std::string_view(levels)) {
        if (level == ' ')
            continue;
        const bool pulse = level == '1';
        if (!frame.isEmpty() && (frame.size() % 2 == 1) == pulse)
            frame.back() += unit;
        else if (pulse || !frame.isEmpty())
            frame << unit;
    }
    if (frame.size() % 2 == 0 && !frame.isEmpty())
        frame.removeLast();
    return frame;
}

// An XMP frame from its 16 nibbles in hexadecimal, in the order sent: each a pulse of 210 us and a space of
// 760 us and 136 us per unit of its value; a pulse closes each half of eight, 13.8 ms of space between.
QList<double> xmp(const char *nibbles)
{
    QList<double> frame;
    for (const char nibble : std::string_view(nibbles)) {
        if (nibble == ' ')
            continue;
        if (frame.size() == 16)
            frame << 210 << 13800;
        frame << 210 << 760 + 136 * QByteArray(1, nibble).toInt(nullptr, 16);
    }
    return frame << 210;
}

Durations rounded(const QList<double> &frame)
{
    Durations durations;
    for (const double value : frame)
        durations.push_back(std::uint32_t(std::lround(value)));
    return durations;
}

constexpr double rc5Unit = 8000.0 / 9;
constexpr double rc6Unit = 4000.0 / 9;
const QList<double> rc6Leader{6 * rc6Unit, 2 * rc6Unit};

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
    void skewedFramesDecodeAlike_data();
    void skewedFramesDecodeAlike();
    void rc6WithShortSpacesNeverPassesForSony();
    void signalsOfSeveralFrames_data();
    void signalsOfSeveralFrames();
    void faultyRecordingsDecode_data();
    void faultyRecordingsDecode();
    void brokenFramesNeverTakeAnotherName();
    void heldKeysCountRepeats_data();
    void heldKeysCountRepeats();
    void repeatCodesAlone_data();
    void repeatCodesAlone();
    void framesAsPublished_data();
    void framesAsPublished();
    void protocolFacts_data();
    void protocolFacts();
    void unknownSignalsStayRaw_data();
    void unknownSignalsStayRaw();
    void partsAndVariantsTakeTheirPublishedNames_data();
    void partsAndVariantsTakeTheirPublishedNames();
    void codesThatDoNotFitAreRefused_data();
    void codesThatDoNotFitAreRefused();
    void scancodeText_data();
    void scancodeText();
    void codeLinesAsPublished_data();
    void codeLinesAsPublished();
    void publishedCodesAsTheDefinitionsWriteThem_data();
    void publishedCodesAsTheDefinitionsWriteThem();
    void publishedCodesAtTheirPublishedUnit_data();
    void publishedCodesAtTheirPublishedUnit();
    void recordingsCarrierNamesTheProtocol_data();
    void recordingsCarrierNamesTheProtocol();
    void framesSayWhereTheyLie_data();
    void framesSayWhereTheyLie();
    void frameLayoutNamesEachPart_data();
    void frameLayoutNamesEachPart();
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
    QTest::newRow("rc6_6a_20") << scancode("rc6_6a_20", 0x12345);
    QTest::newRow("rc6_6a_20, all zeros") << scancode("rc6_6a_20", 0);
    QTest::newRow("rc6_6a_24, all ones") << scancode("rc6_6a_24", 0xffffff);
    QTest::newRow("rc6_6a_32") << scancode("rc6_6a_32", 0x12345678);
    QTest::newRow("rc6_6a_32, all ones") << scancode("rc6_6a_32", 0xffffffff);
    QTest::newRow("rc6_mce") << scancode("rc6_mce", 0x800f040c);
    QTest::newRow("rc6_mce, all ones but the toggle") << scancode("rc6_mce", 0x800f7fff);
    QTest::newRow("rc5x_20") << scancode("rc5x_20", 0x010203);
    QTest::newRow("rc5x_20, all zeros: five units of space") << scancode("rc5x_20", 0);
    QTest::newRow("rc5x_20, all ones") << scancode("rc5x_20", 0x1f7f3f);
    QTest::newRow("rc5x_20, six units of space") << scancode("rc5x_20", 0x1e4c21);
    QTest::newRow("rc5_sz") << scancode("rc5_sz", 0x0a5a);
    QTest::newRow("rc5_sz, all zeros") << scancode("rc5_sz", 0);
    QTest::newRow("rc5_sz, all ones") << scancode("rc5_sz", 0x2fff);
    QTest::newRow("sanyo") << scancode("sanyo", 0x0102);
    QTest::newRow("sanyo, all ones") << scancode("sanyo", 0x1fffff);
    QTest::newRow("sharp") << scancode("sharp", 0x0102);
    QTest::newRow("sharp, all zeros") << scancode("sharp", 0);
    QTest::newRow("sharp, all ones") << scancode("sharp", 0x1fff);
    QTest::newRow("kaseikyo, a vendor of its own") << scancode("kaseikyo", 0x1234080a3d);
    QTest::newRow("panasonic: Kaseikyo's vendor 2002") << scancode("panasonic", 0x800a3d);
    QTest::newRow("kaseikyo, all zeros") << scancode("kaseikyo", 0);
    QTest::newRow("kaseikyo, all ones") << scancode("kaseikyo", 0xffff0fffff);
    QTest::newRow("rc_mm_12, all zeros: the shortest frame") << scancode("rc_mm_12", 0);
    QTest::newRow("rc_mm_12") << scancode("rc_mm_12", 0x1b4);
    QTest::newRow("rc_mm_24") << scancode("rc_mm_24", 0x123456);
    QTest::newRow("rc_mm_32, all ones") << scancode("rc_mm_32", 0xffffffff);
    QTest::newRow("xmp") << scancode("xmp", 0x27100d00);
    QTest::newRow("xmp, all zeros") << scancode("xmp", 0);
    QTest::newRow("xmp, all ones: the longest frame") << scancode("xmp", 0xffffffff);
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
    // RC-5X's space of four units or five (the half bits beside it) decides how every bit behind it reads;
    // where the bits behind it read both ways (all 0 or all 1), a twentieth either way still tells the
    // lengths apart, a tenth no longer does.
    // RC-MM's four pairs lie a sixth of a millisecond apart: a twentieth of the longest. XMP's sixteen
    // nibbles lie 136 us apart, in spaces up to 2.8 ms: a seventieth of the longest.
    const int spread = code.protocol == "xmp"                                                  ? 15
                       : code.protocol == "rc5x_20" || code.protocol.starts_with("rc_mm") ? 50
                                                                                            : 200;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Durations recorded = jittered(frame, seed, spread);
        const std::optional<sampler::Decoded> decoded = sampler::decode(recorded);
        QVERIFY2(decoded && decoded->scancode == code, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

// Receivers stretch or shorten values of one kind alike; within a fifth, a frame still decodes.
void TestProtocols::skewedFramesDecodeAlike_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<Scancode>("code");

    Durations widePulses = frameOf(scancode("nec", 0x408));
    for (std::size_t i = 2; i < widePulses.size(); i += 2)
        widePulses[i] = 820; // under one and a half units
    QTest::newRow("nec, every bit pulse at 820") << widePulses << scancode("nec", 0x408);
    // A nibble's space 51 us short, within the slack: the nibble behind it, whose neighbours fit it nearly
    // as well, is still told apart from them.
    Durations shortNibble = frameOf(scancode("xmp", 0xffffffff));
    shortNibble[23] -= 51;
    QTest::newRow("xmp, a short nibble before a close call") << shortNibble << scancode("xmp", 0xffffffff);
}

void TestProtocols::skewedFramesDecodeAlike()
{
    QFETCH(Durations, signal);
    QFETCH(Scancode, code);
    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
}

// RC-6's leader is much like a Sony header, and its spaces of two units, shortened, like Sony's spaces: a
// code that RC-6 reads must never be named as Sony's.
void TestProtocols::rc6WithShortSpacesNeverPassesForSony()
{
    const std::uint32_t twoUnits = std::uint32_t(std::lround(2 * rc6Unit));
    std::optional<Scancode> firstMisread;
    std::optional<sampler::Decoded> misreadAs;
    for (std::uint32_t code = 0; code <= 0xffff && !firstMisread; ++code) {
        Durations frame = frameOf(scancode("rc6_0", code));
        for (std::size_t i = 1; i < frame.size(); i += 2) {
            if (frame[i] == twoUnits)
                frame[i] = twoUnits * 88 / 100;
        }
        const std::optional<sampler::Decoded> decoded = sampler::decode(frame);
        if (!decoded || decoded->scancode != scancode("rc6_0", code)) {
            firstMisread = scancode("rc6_0", code);
            misreadAs = decoded;
        }
    }
    QVERIFY2(!firstMisread, qPrintable(QStringLiteral("%1 read as %2")
                                           .arg(firstMisread ? sampler::scancodeText(*firstMisread).c_str() : "")
                                           .arg(misreadAs ? sampler::scancodeText(misreadAs->scancode).c_str()
                                                          : "nothing")));
}

// Frames with silences between them, as a remote sends them.
static Durations joined(const std::vector<Durations> &parts, std::uint32_t silence = 40000)
{
    Durations signal;
    for (const Durations &part : parts) {
        if (!signal.empty())
            signal.push_back(silence);
        signal.insert(signal.end(), part.begin(), part.end());
    }
    return signal;
}

// A recording decodes as its codes in order, alike frames folded; what comes before the first frame or
// after the last is passed over only when it cannot be a frame, and said.
void TestProtocols::signalsOfSeveralFrames_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<QString>("text");

    const Durations nec = frameOf(scancode("nec", 0x408)), nec2 = frameOf(scancode("nec", 0x409));
    const Durations a399 = frameOf(scancode("nec", 0xa399)), a3d1 = frameOf(scancode("nec", 0xa3d1));
    const char *glitchAfter = "; a glitch after the last frame passed over";
    const char *heldBefore = "; a cut frame, repeat codes or a glitch before the first frame passed over";

    QTest::newRow("two nec frames of a remote that sends both, held")
        << joined({a399, a3d1, necRepeatCode, necRepeatCode}) << "nec:0xa399, then nec:0xa3d1, and 2 repeats";
    QTest::newRow("nec, then another key") << heldKey({nec, nec2}, "nec") << "nec:0x408, then nec:0x409";
    QTest::newRow("one code, another, the first again")
        << jittered(joined({nec, nec2, nec}), 4) << "nec:0x408, then nec:0x409, then nec:0x408";
    QTest::newRow("nec, then sony") << joined({nec, frameOf(scancode("sony12", 0x010015))})
                                    << "nec:0x408, then sony12:0x10015";
    QTest::newRow("nec, then noise") << heldKey({nec, {300, 200, 300}}, "nec")
                                     << QStringLiteral("nec:0x408") + glitchAfter;
    QTest::newRow("nec, then a glitch of one pulse")
        << joined({nec, {300}}) << QStringLiteral("nec:0x408") + glitchAfter;
    QTest::newRow("nec and a repeat, then a short tail")
        << joined({nec, necRepeatCode, {560, 560, 560}}) << QStringLiteral("nec:0x408, and 1 repeat") + glitchAfter;
    QTest::newRow("rc5 held, then a glitch")
        << joined({frameOf(scancode("rc5", 0x1e0c)), frameOf(scancode("rc5", 0x1e0c)), {200}}, 89000)
        << QStringLiteral("rc5:0x1e0c, and 1 repeat") + glitchAfter;

    QTest::newRow("the end of a frame, then a whole one: a key already held")
        << joined({Durations(nec.end() - 21, nec.end()), nec, necRepeatCode})
        << QStringLiteral("nec:0x408, and 1 repeat") + heldBefore;
    QTest::newRow("a repeat code, then a frame") << joined({necRepeatCode, nec})
                                                 << QStringLiteral("nec:0x408") + heldBefore;
    Durations glitchFirst{120, 2000};
    glitchFirst.insert(glitchFirst.end(), nec.begin(), nec.end());
    QTest::newRow("a glitch of one short pulse just before the header")
        << glitchFirst << QStringLiteral("nec:0x408") + heldBefore;
}

void TestProtocols::signalsOfSeveralFrames()
{
    QFETCH(Durations, signal);
    QFETCH(QString, text);
    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(sampler::decodedText(*decoded, false)), text);
    QCOMPARE(decoded->scancode, decoded->codes.front().scancode); // the caption's code is the first
}

// What a receiver does to a signal: every pulse longer and every space shorter by `skew`, and each value
// moved by a random part of itself below `spread` per mille either way.
static Durations received(Durations durations, unsigned seed, int spread, std::uint32_t skew)
{
    for (std::size_t i = 0; i < durations.size(); ++i)
        durations[i] = i % 2 == 0 ? durations[i] + skew : durations[i] - std::min(durations[i] / 2, skew);
    return jittered(durations, seed, spread);
}

// Recordings as people make them, seeded: a key held for a few frames, through a receiver's faults, and
// begun or ended untidily. Each still names its code.
void TestProtocols::faultyRecordingsDecode_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<Scancode>("code");

    const std::vector<Scancode> codes{
        scancode("nec", 0xa399),        scancode("necx", 0x123408),   scancode("samsung32", 0x0702),
        scancode("jvc", 0x0317),        scancode("sony12", 0x010015), scancode("sony20", 0x1a0b35),
        scancode("rc5", 0x1e0c),        scancode("rc6_0", 0x800c),    scancode("rc6_6a_24", 0xabcdef),
        scancode("rc6_mce", 0x800f040c), scancode("rc5_sz", 0x0a5a),   scancode("sanyo", 0x0102),
        scancode("sharp", 0x0102),      scancode("panasonic", 0x800a3d)};
    for (const Scancode &code : codes) {
        const Durations held = heldKey({frameOf(code), frameOf(code), frameOf(code)}, code.protocol);
        const char *name = code.protocol.c_str();
        // RC-6's runs of two units and of three (beside its trailer), and Sharp's two spaces, overlap when
        // each may be a quarter off: a fifth is what they take.
        const bool fifth = code.protocol.starts_with("rc6") || code.protocol == "sharp";
        const int spread = fifth ? 200 : 250;
        for (unsigned seed = 1; seed <= 5; ++seed) {
            QTest::addRow("%s, jitter of %d per mille, seed %u", name, spread, seed)
                << received(held, seed, spread, 0) << code;
            QTest::addRow("%s, pulses 100 us longer, spaces shorter, and a tenth of jitter, seed %u", name, seed)
                << received(held, seed, 100, 100) << code;
        }
        QTest::addRow("%s, a glitch before the first frame", name) << Durations{90, 3000} + held << code;
        QTest::addRow("%s, the end of a frame first: a key already held", name)
            << Durations(held.end() - 9, held.end()) + Durations{30000} + held << code;
        QTest::addRow("%s, a glitch after the last frame", name) << held + Durations{30000, 250} << code;
        QTest::addRow("%s, all of it", name)
            << received(Durations{80, 2500} + held + Durations{30000, 250, 300, 250}, 9, 150, 60) << code;
    }

    // XMP's nibbles lie 136 us apart: it takes a receiver's lengthened pulses, read from pulse to pulse,
    // but only a little jitter.
    const Scancode xmp = scancode("xmp", 0x27100d00);
    const Durations held = heldKey({frameOf(xmp), frameOf(xmp), frameOf(xmp)}, "xmp");
    for (unsigned seed = 1; seed <= 5; ++seed) {
        QTest::addRow("xmp, pulses 150 us longer, spaces shorter, and jitter of 10 per mille, seed %u", seed)
            << received(held, seed, 10, 150) << xmp;
    }
    QTest::newRow("xmp, a glitch before the first frame") << Durations{90, 3000} + held << xmp;
    QTest::newRow("xmp, the end of a frame first: a key already held")
        << Durations(held.end() - 9, held.end()) + Durations{30000} + held << xmp;
    QTest::newRow("xmp, a glitch after the last frame") << held + Durations{30000, 250} << xmp;
    QTest::newRow("xmp, all of it") << received(Durations{80, 2500} + held + Durations{30000, 250, 300, 250}, 9, 10, 60)
                                    << xmp;
    // A pulse and its space are judged by their sum, 54 us either way: a nibble as far off as that reads.
    for (const int off : {54, -54}) {
        Durations press = frameOf(xmp);
        press[18 + 2 * 1 + 1] += off;
        QTest::addRow("xmp, a nibble's space %d us off", off) << press << xmp;
    }
}

void TestProtocols::faultyRecordingsDecode()
{
    QFETCH(Durations, signal);
    QFETCH(Scancode, code);
    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    QCOMPARE(decoded->codes.size(), std::size_t(1));
}

// A frame that loses a value, or two values merged into one, has lost its structure: whatever it reads
// as, it never reads as another code. A seeded sweep over every protocol's frames.
static bool hasKernelLayout(std::string_view protocol)
{
    const std::span<const sampler::ProtocolRow> rows = sampler::protocolRows();
    return std::ranges::any_of(rows, [&](const sampler::ProtocolRow &row) {
        return row.name == protocol && !row.scancode.empty();
    });
}

void TestProtocols::brokenFramesNeverTakeAnotherName()
{
    std::mt19937 generator(18);
    for (const sampler::ProtocolRow &row : sampler::protocolRows()) {
        // Protocols without a check (Mitsubishi's, Akai's) or with a variant one bit longer (RC-5's) may
        // read as another code when a bit is lost; the kernel's protocols, with their checks, never read
        // as one another. (A mode 6 frame cut short may still read as RC-6's 28-bit form.)
        if (row.scancode.empty())
            continue;
        const std::string_view protocol = row.name;
        for (int round = 0; round < 300; ++round) {
            const std::uint32_t mask = protocol == "rc6_mce" ? 0x7fff : 0xffffffff;
            std::optional<Durations> frame;
            Scancode code;
            while (!frame) {
                code = scancode(std::string(protocol).c_str(), generator() & mask);
                if (protocol == "rc6_mce")
                    code.code |= 0x800f0000;
                frame = sampler::encode(code);
                if (!frame) // a code that does not fit: keep the protocol's low bits
                    code.code &= 0x1f0f, frame = sampler::encode(code);
            }
            Durations broken = jittered(*frame, generator(), 100);
            const std::size_t at = generator() % broken.size();
            if (generator() % 2 == 0 || at + 1 == broken.size()) {
                broken.erase(broken.begin() + std::ptrdiff_t(at));
            } else {
                broken[at] += broken[at + 1];
                broken.erase(broken.begin() + std::ptrdiff_t(at) + 1);
            }
            const std::optional<sampler::Decoded> decoded = sampler::decode(broken);
            if (decoded && decoded->scancode != code && hasKernelLayout(decoded->scancode.protocol))
                QFAIL(qPrintable(QStringLiteral("%1 read as %2").arg(sampler::scancodeText(code).c_str(),
                                                                     sampler::scancodeText(decoded->scancode).c_str())));
        }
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

    // A held XMP key sends its frame again with the toggle nibble 8 (and the check that makes up for it).
    const Scancode xmpCode = scancode("xmp", 0x27100d00);
    QTest::newRow("xmp, then frames with toggle 8")
        << heldKey({frameOf(xmpCode), rounded(xmp("1f0f4427 1a800d00")), rounded(xmp("1f0f4427 1a800d00"))}, "xmp")
        << xmpCode << quint64(2);
    // The frame for a key let go: toggle 9.
    QTest::newRow("xmp, a frame with toggle 8, then the one with toggle 9 as the key is let go")
        << heldKey({frameOf(xmpCode), rounded(xmp("1f0f4427 1a800d00")), rounded(xmp("1f0f4427 19900d00"))}, "xmp")
        << xmpCode << quint64(2);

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
    QTest::newRow("one repeat code") << necRepeatCode << true;
    QTest::newRow("three repeat codes, jittered")
        << jittered(joined({necRepeatCode, necRepeatCode, necRepeatCode}, 98000), 5) << true;
    QTest::newRow("a frame, then repeat codes") << joined({nec, necRepeatCode}, 98000) << false;
    QTest::newRow("repeat codes, then a frame") << joined({necRepeatCode, nec}, 98000) << false;
    QTest::newRow("a frame alone") << nec << false;
    QTest::newRow("a repeat code cut short") << Durations{9000, 2250} << false;
    const Durations xmpRepeat = rounded(xmp("1f0f4427 1a800d00"));
    QTest::newRow("xmp frames with toggle 8") << joined({xmpRepeat, xmpRepeat}, 90000) << true;
}

void TestProtocols::repeatCodesAlone()
{
    QFETCH(Durations, signal);
    QFETCH(bool, alone);
    QCOMPARE(sampler::onlyRepeatCodes(signal), alone);
}

// Encoding and decoding could agree with each other and still differ from what a remote sends: each
// frame against its published timings, within the microsecond that rounding a unit costs and the few that
// it adds up to in a space of three units.
void TestProtocols::framesAsPublished_data()
{
    QTest::addColumn<Scancode>("code");
    QTest::addColumn<QList<double>>("published");

    // The bytes in the order sent, each least significant bit first.
    QTest::newRow("nec: address 04, its inverse, command 08, its inverse")
        << scancode("nec", 0x408) << pulseDistance(9000, 4500, 562.5, 1687.5, "00100000 11011111 00010000 11101111");
    QTest::newRow("jvc: address 03, command 17")
        << scancode("jvc", 0x0317) << pulseDistance(8400, 4200, 525, 1575, "11000000 11101000");
    QTest::newRow("samsung32: address 07 twice, command 02, its inverse")
        << scancode("samsung32", 0x0702) << pulseDistance(4500, 4500, 560, 1690, "11100000 11100000 01000000 10111111");
    QTest::newRow("sony12: command 15, device 01") << scancode("sony12", 0x010015) << sony("1010100 10000");
    // RC-5 sends a 1 as space then pulse; start bits 1 1 (command below 64), toggle 0, address, command.
    QTest::newRow("rc5: address 1e, command 0c")
        << scancode("rc5", 0x1e0c)
        << manchester({}, rc5Unit, "01 01 10  01 01 01 01 10  10 10 01 01 10 10");
    // RC-6 sends a 1 as pulse then space; start bit 1, mode 000, a toggle 0 of double width.
    QTest::newRow("rc6_0: address 80, command 0c")
        << scancode("rc6_0", 0x800c)
        << manchester(rc6Leader, rc6Unit, "10 01 01 01 0011  10 01 01 01 01 01 01 01  01 01 01 01 10 10 01 01");
    // Mode 6A: mode 110 and a trailer of 0, then 32 bits: customer 800f (its toggle bit 15 here 0),
    // address 04, command 0c.
    QTest::newRow("rc6_mce: customer 800f, address 04, command 0c")
        << scancode("rc6_mce", 0x800f040c)
        << manchester(rc6Leader, rc6Unit,
                      "10 10 10 01 0011  10 01 01 01 01 01 01 01  01 01 01 01 10 10 10 10 "
                      "01 01 01 01 01 10 01 01  01 01 01 01 10 10 01 01");
    // RC-5X: start bits 1 1 (command below 64), toggle 0, address 01; four units of space; command 02,
    // extended 03.
    QTest::newRow("rc5x_20: address 01, command 02, extended 03")
        << scancode("rc5x_20", 0x010203)
        << manchester({}, rc5Unit, "01 01 10  10 10 10 10 01  0000  10 10 10 10 01 10  10 10 10 10 01 01");
    // Sanyo: NEC's timings; address 0001 (13 bits) and its inverse, command 02 and its inverse.
    QTest::newRow("sanyo: address 01, command 02")
        << scancode("sanyo", 0x0102)
        << pulseDistance(9000, 4500, 562.5, 1687.5,
                         "1000000000000 0111111111111 01000000 10111111");
    // Sharp: 5 address bits, 8 command bits, expansion 1, check 0; 40 ms of space, then the same with
    // command, expansion and check inverted. Bits last 1 ms and 2 ms, a pulse of 320 us included.
    const QList<double> sharp = pulseDistance(0, 0, 320, 1680, "10000 01000000 1 0", 680).mid(2) << 40000
        << pulseDistance(0, 0, 320, 1680, "10000 10111111 0 1", 680).mid(2);
    QTest::newRow("sharp: address 01, command 02") << scancode("sharp", 0x0102) << sharp;
    // Kaseikyo: vendor bytes 02 20 (Panasonic), the vendor's parity 0 and device 8 (byte 80), subdevice
    // 0a, function 3d, check byte 80 ^ 0a ^ 3d = b7; units of 432 us, the header 8 and 4 of them.
    // RC-MM: a header of 416.7 and 277.8 us, then pairs of bits, each a pulse of 166.7 us and a space of
    // 277.8, 444.4, 611.1 or 777.8 us for 00 to 11, then a closing pulse: 01 10 11 01 00 for 0x1b4.
    QTest::newRow("rc_mm_12: 0x1b4")
        << scancode("rc_mm_12", 0x1b4)
        << QList<double>{416.7, 277.8, 166.7, 277.8, 166.7, 444.4, 166.7, 611.1, 166.7, 777.8, 166.7, 444.4,
                         166.7, 277.8, 166.7};
    // XMP: subaddress 10 (its high nibble, the check, its low nibble), 15, OEM 44, device 27; then the
    // subaddress's high nibble, the check, toggle 0, its low nibble, command 0d00. Each half adds up to a
    // multiple of 16.
    QTest::newRow("xmp: device 27, subaddress 10, command 0d00")
        << scancode("xmp", 0x27100d00) << xmp("1f0f4427 12000d00");
    QTest::newRow("kaseikyo: vendor 2002, device 8, subdevice 0a, function 3d")
        << scancode("kaseikyo", 0x2002080a3d)
        << pulseDistance(3456, 1728, 432, 1296, "01000000 00000100 0000 0001 01010000 10111100 11101101");
}

void TestProtocols::framesAsPublished()
{
    QFETCH(Scancode, code);
    QFETCH(QList<double>, published);
    const Durations frame = frameOf(code);
    QCOMPARE(qsizetype(frame.size()), published.size());
    // Each value is the published one rounded to a microsecond; JVC's bits are sent 1 and 3 us longer,
    // between its unit as published (525 us) and as Linux reads it (527.5 us).
    const double allowed = code.protocol == "jvc" ? 3 : 1;
    for (qsizetype i = 0; i < published.size(); ++i) {
        const std::uint32_t value = frame[std::size_t(i)];
        QVERIFY2(std::abs(value - published[i]) <= allowed,
                 qPrintable(QStringLiteral("value %1: %2, published %3").arg(i).arg(value).arg(published[i])));
    }
}

void TestProtocols::protocolFacts_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<quint32>("carrier"); // Hz
    QTest::addColumn<quint32>("period");  // microseconds from frame to frame of a held key

    QTest::newRow("nec") << "nec" << 38000u << 108000u;
    QTest::newRow("necx") << "necx" << 38000u << 108000u;
    QTest::newRow("nec32") << "nec32" << 38000u << 108000u;
    QTest::newRow("samsung32") << "samsung32" << 38000u << 108000u;
    QTest::newRow("jvc") << "jvc" << 38000u << 55000u;
    QTest::newRow("sony12") << "sony12" << 40000u << 45000u;
    QTest::newRow("sony15") << "sony15" << 40000u << 45000u;
    QTest::newRow("sony20") << "sony20" << 40000u << 45000u;
    QTest::newRow("rc5: 4096 periods of 36 kHz") << "rc5" << 36000u << 113778u;
    QTest::newRow("rc6_0: 3840 periods of 36 kHz") << "rc6_0" << 36000u << 106667u;
    QTest::newRow("rc6_6a_20") << "rc6_6a_20" << 36000u << 106667u;
    QTest::newRow("rc6_6a_24") << "rc6_6a_24" << 36000u << 106667u;
    QTest::newRow("rc6_6a_32") << "rc6_6a_32" << 36000u << 106667u;
    QTest::newRow("rc6_mce") << "rc6_mce" << 36000u << 106667u;
    QTest::newRow("rc5x_20") << "rc5x_20" << 36000u << 113778u;
    QTest::newRow("rc5_sz") << "rc5_sz" << 36000u << 113778u;
    QTest::newRow("sanyo") << "sanyo" << 38000u << 108000u;
    QTest::newRow("sharp: a frame and its inverse") << "sharp" << 38000u << 150000u;
    QTest::newRow("kaseikyo") << "kaseikyo" << 37000u << 130000u;
    QTest::newRow("rc_mm_24") << "rc_mm_24" << 36000u << 28000u;
    QTest::newRow("xmp: the longest frame and 80.4 ms of trailer") << "xmp" << 38000u << 143000u;
}

void TestProtocols::protocolFacts()
{
    QFETCH(QString, protocol);
    QFETCH(quint32, carrier);
    QFETCH(quint32, period);
    QCOMPARE(sampler::protocolCarrier(protocol.toStdString()), std::optional<std::uint32_t>(carrier));
    QCOMPARE(sampler::protocolPeriod(protocol.toStdString()), std::optional<std::uint32_t>(period));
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
    QTest::newRow("nec, then noise as long as a frame")
        << heldKey({nec, {300, 200, 300, 200, 300, 200, 300, 200, 300, 200, 3000, 200, 300}}, "nec");
    // The shortest frame any protocol sends: seven values and 3.5 ms. A tail of both is no glitch to pass
    // over, and no frame either.
    QTest::newRow("nec, then a tail of seven values and 3.5 ms")
        << heldKey({nec, {500, 500, 500, 500, 500, 500, 500}}, "nec");
    Durations necAfterWideGlitch{300, 2000};
    necAfterWideGlitch.insert(necAfterWideGlitch.end(), nec.begin(), nec.end());
    QTest::newRow("nec behind a glitch too wide to pass over, without a silence") << necAfterWideGlitch;

    Durations sony11 = frameOf(scancode("sony12", 0x010015));
    sony11.resize(sony11.size() - 2);
    QTest::newRow("sony with 11 bits") << sony11;
    Durations sonyWideSpaces = frameOf(scancode("sony12", 0x010015));
    for (std::size_t i = 1; i < sonyWideSpaces.size(); i += 2)
        sonyWideSpaces[i] = 889; // two RC-6 units, half again Sony's
    QTest::newRow("sony with every space at 889") << sonyWideSpaces;

    Durations rc5 = frameOf(scancode("rc5", 0x1e0c));
    rc5[3] = 2700;
    QTest::newRow("rc5 with three units in a row") << rc5;
    const Durations rc5Frame = frameOf(scancode("rc5", 0x1e0c));
    Durations rc5TooClose = rc5Frame;
    rc5TooClose.push_back(2000);
    rc5TooClose.insert(rc5TooClose.end(), rc5Frame.begin(), rc5Frame.end());
    QTest::newRow("rc5, a space of 2000, rc5: too close for a repeat") << rc5TooClose;
    Durations rc6 = frameOf(scancode("rc6_0", 0x800c));
    rc6[3] = 444; // a mode bit of 1: not mode 0
    QTest::newRow("rc6 of another mode") << rc6;
    QTest::newRow("rc6, well formed, of mode 1") << rounded(
        manchester(rc6Leader, rc6Unit, "10 01 01 10 0011  10 01 01 01 01 01 01 01  01 01 01 01 10 10 01 01"));

    // Near misses of the newer protocols: each is one fault away from a good frame.
    Durations rc6a = frameOf(scancode("rc6_6a_32", 0x12345678));
    QTest::newRow("rc6_6a_32, one bit short") << Durations(rc6a.begin(), rc6a.end() - 2);
    Durations rc6aBroken = rc6a;
    rc6aBroken[30] += 444; // a half-bit too many
    QTest::newRow("rc6_6a_32 with a broken half-bit") << rc6aBroken;
    QTest::newRow("rc6 mode 6A of 16 bits") << rounded(
        manchester(rc6Leader, rc6Unit, "10 10 10 01 1100  10 01 01 01 01 01 01 01  01 01 01 01 10 10 01 01"));
    // Its space of five units or six, with the bits behind it all 0 or all 1: they read either way.
    Durations rc5xBetween = frameOf(scancode("rc5x_20", 0));
    rc5xBetween[13] = std::uint32_t(5.5 * rc5Unit);
    QTest::newRow("rc5x, a space between five units and six, either way a code") << rc5xBetween;
    Durations rc5sz = frameOf(scancode("rc5_sz", 0x0a5a));
    QTest::newRow("rc5_sz, one half-bit short") << Durations(rc5sz.begin(), rc5sz.end() - 1);
    Durations sanyo = frameOf(scancode("sanyo", 0x0102));
    sanyo[29] = 1688; // the first address bit set in its inverse too
    QTest::newRow("sanyo, an address that fails its check") << sanyo;
    Durations kaseikyo = frameOf(scancode("kaseikyo", 0x2002080a3d));
    kaseikyo[2 + 2 * 40 + 1] = kaseikyo[2 + 2 * 40 + 1] == 432 ? 1296 : 432; // one bit of the check byte
    QTest::newRow("kaseikyo, a check byte that fails") << kaseikyo;
    Durations kaseikyoVendor = frameOf(scancode("kaseikyo", 0x2002080a3d));
    kaseikyoVendor[2 + 1] = 1296; // a vendor bit whose parity nibble no longer matches
    QTest::newRow("kaseikyo, a vendor that fails its parity") << kaseikyoVendor;

    const Durations rcmm = frameOf(scancode("rc_mm_24", 0x123456));
    QTest::newRow("rc_mm_24, one pair short") << Durations(rcmm.begin(), rcmm.end() - 3) + Durations{167};
    Durations rcmmBetween = rcmm;
    rcmmBetween[5] += 83; // halfway between two pairs
    QTest::newRow("rc_mm_24, a pair between two lengths") << rcmmBetween;
    Durations rcmmBeyond = rcmm;
    rcmmBeyond[3] = 944; // with its pulse 40 units: one step beyond the longest pair, 34
    QTest::newRow("rc_mm_24, a pair one step longer than the longest") << rcmmBeyond;

    const Durations xmpFrame = frameOf(scancode("xmp", 0x27100d00));
    QTest::newRow("xmp, the first half alone") << Durations(xmpFrame.begin(), xmpFrame.begin() + 17);
    Durations xmpNibble = xmpFrame;
    xmpNibble[18 + 2 * 5 + 1] += 136; // a command nibble one more: the check fails
    QTest::newRow("xmp, a nibble that fails the check") << xmpNibble;
    Durations xmpBetween = xmpFrame;
    xmpBetween[18 + 2 * 4 + 1] += 68; // halfway between two nibbles
    QTest::newRow("xmp, a nibble between two lengths") << xmpBetween;
    for (const int off : {55, -55}) {
        Durations xmpBeyond = xmpFrame;
        xmpBeyond[18 + 2 * 1 + 1] += off; // one microsecond past the 54 a pulse and its space may be off
        QTest::addRow("xmp, a nibble's space %d us off", off) << xmpBeyond;
    }
    QTest::newRow("xmp, subaddresses that differ") << rounded(xmp("1f0f4427 22000c00"));
    QTest::newRow("xmp, subaddresses whose low nibbles differ") << rounded(xmp("1f0f4427 1f030d00"));
    QTest::newRow("xmp, a nibble other than 15 before the OEM byte") << rounded(xmp("100e4427 12000d00"));
    QTest::newRow("xmp, a frame with toggle 8 alone") << rounded(xmp("1f0f4427 1a800d00"));

    // A header of 1 ms and bits of 0.5 ms pulses and 0.5 or 1 ms spaces: no protocol's, and no RC-5, whose
    // halves of 0.9 ms it could pass for were each value a third off.
    Durations burst{1000, 1000};
    for (int bit = 0; bit < 16; ++bit)
        burst.insert(burst.end(), {500, bit % 3 == 0 ? 1000u : 500u});
    burst.push_back(500);
    QTest::newRow("a burst train of 1 ms and 0.5 ms") << burst;
    QTest::newRow("a burst train of 1 ms and 0.5 ms, twice") << burst + Durations{30000} + burst;

    Durations noise;
    std::mt19937 generator(5);
    for (int i = 0; i < 101; ++i)
        noise.push_back(100 + generator() % 5000);
    QTest::newRow("noise") << noise;
}

// What the kernel's protocols do not send, but remotes do: a frame's half alone, a frame without its
// header, another OEM's XMP. Each takes the name that the published protocol list gives it.
void TestProtocols::partsAndVariantsTakeTheirPublishedNames_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<QString>("text");

    const Durations jvc = frameOf(scancode("jvc", 0x0317));
    QTest::newRow("jvc without its header") << Durations(jvc.begin() + 2, jvc.end()) << "jvc2:0x317 (code JVC{2} D=3 F=23)";
    const Durations sharp = frameOf(scancode("sharp", 0x0102));
    QTest::newRow("sharp, the first half alone")
        << Durations(sharp.begin(), sharp.begin() + 31) << "sharp1:0x102 (code Sharp{1} D=1 F=2)";
    Durations sharpSame = sharp;
    std::copy(sharp.begin(), sharp.begin() + 31, sharpSame.begin() + 32); // the second half not inverted
    QTest::newRow("sharp, the same half twice") << sharpSame << "sharp1:0x102 (code Sharp{1} D=1 F=2), and 1 repeat";
    // Sharp's remotes send a frame, its inverse, and the frame again.
    const Durations third(sharp.begin(), sharp.begin() + 31);
    QTest::newRow("sharp, three halves: normal, inverted, normal")
        << sharp + Durations{40000} + third
        << "sharp:0x102 (Sharp address 0x01 command 0x02; code Sharp D=1 F=2), then sharp1:0x102 "
           "(code Sharp{1} D=1 F=2)";
    QTest::newRow("xmp of another OEM") << rounded(xmp("1e0f4527 12000d00"))
                                        << "xmp1:0x27100d45 (code XMP-1 D=39 S=16 F=13 OEM=69)";
}

void TestProtocols::partsAndVariantsTakeTheirPublishedNames()
{
    QFETCH(Durations, signal);
    QFETCH(QString, text);
    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(sampler::decodedText(*decoded, true)), text);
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
    QTest::newRow("rc6_6a_20, 21 bits") << scancode("rc6_6a_20", 0x100000);
    QTest::newRow("rc6_mce, another customer") << scancode("rc6_mce", 0x800e0400);
    QTest::newRow("rc6_mce, the toggle in the code") << scancode("rc6_mce", 0x800f8400);
    QTest::newRow("rc5x_20, a seventh extended bit") << scancode("rc5x_20", 0x40);
    QTest::newRow("rc5_sz, the toggle in the code") << scancode("rc5_sz", 0x1000);
    QTest::newRow("sanyo, 14 address bits") << scancode("sanyo", 0x200000);
    QTest::newRow("sharp, 6 address bits") << scancode("sharp", 0x2000);
    QTest::newRow("kaseikyo, a fifth device bit") << scancode("kaseikyo", 0x100000);
    QTest::newRow("kaseikyo, 41 bits") << scancode("kaseikyo", 0x10000000000);
    QTest::newRow("xmp, 33 bits") << scancode("xmp", 0x100000000);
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
    QTest::newRow("kaseikyo, ten digits") << "kaseikyo:0x2002080a3d" << true << "kaseikyo:0x2002080a3d";
    QTest::newRow("kaseikyo, eleven digits") << "kaseikyo:0x02002080a3d" << false << "";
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

// A code line names a protocol as the collections do, in any case and by any of its spellings, and its
// parameters; said again, a code is its published name and the parameters not at their defaults, device,
// subdevice and function first.
void TestProtocols::codeLinesAsPublished_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("scancode"); // or the failure
    QTest::addColumn<QString>("back");

    QTest::newRow("NEC1, its subdevice left out") << "NEC1 D=4 F=8" << "nec:0x408" << "NEC1 D=4 F=8";
    QTest::newRow("NEC1 with a subdevice") << "nec1 D=4 S=5 F=8" << "necx:0x40508" << "NEC1 D=4 S=5 F=8";
    QTest::newRow("irdb's NEC, in hexadecimal") << "NEC D=0x04 F=0x08" << "nec:0x408" << "NEC1 D=4 F=8";
    QTest::newRow("Samsung's short header") << "NECx2 D=7 S=7 F=2" << "samsung32:0x702" << "NECx2 D=7 S=7 F=2";
    // A first address byte of 0 beside another second one: bit 24 tells it from both bytes 0xff.
    QTest::newRow("Samsung's short header, a first address byte of 0")
        << "NECx1 D=0 F=2" << "samsung32:0x100ff02" << "NECx2 D=0 F=2";
    QTest::newRow("Mitsubishi") << "Mitsubishi D=35 F=12" << "mitsubishi:0x230c" << "Mitsubishi D=35 F=12";
    QTest::newRow("the lowest function") << "Digivision D=1 Dev2=2 Dev3=3 F=0" << "digivision:0x1020300"
                                         << "Digivision D=1 F=0 Dev2=2 Dev3=3";
    QTest::newRow("the lowest device") << "Akai D=0 F=5" << "akai:0x5" << "Akai D=0 F=5";
    QTest::newRow("RC-5 by the kernel's name") << "rc5 D=5 F=12" << "rc5:0x50c" << "RC5 D=5 F=12";
    QTest::newRow("MCE: its subdevice 15") << "MCE D=4 S=15 F=12" << "rc6_mce:0x800f040c" << "MCE D=4 S=15 F=12";
    QTest::newRow("MCE of another subdevice") << "MCE D=4 S=12 F=12" << "mce:0x40c0c" << "MCE D=4 S=12 F=12";
    QTest::newRow("parameters in another order")
        << "Dish_Network F=12 S=3 D=5" << "dish_network:0x3065" << "Dish_Network D=5 S=3 F=12";
    QTest::newRow("a published name with a blank") << "Humax 4Phase D=5 S=9 F=23" << "humax_4phase:0xa497"
                                                   << "Humax 4Phase D=5 S=9 F=23";
    QTest::newRow("a value the protocol fixes, given") << "Apple D=238 S=135 F=5 PairID=1" << "apple:0x770501"
                                                         << "Apple F=5 PairID=1";
    QTest::newRow("a value the protocol fixes, wrong")
        << "Apple S=134 F=5 PairID=1" << "Apple: S is 135, not 134" << "";
    QTest::newRow("a toggle is the sampler's")
        << "RC5 D=5 F=12 T=1" << "RC5 has no parameter T (it takes D=0..31 F=0..127)" << "";
    QTest::newRow("a parameter given twice") << "NEC1 D=4 D=5 F=8" << "D is given twice" << "";
    QTest::newRow("a parameter in lower case") << "NEC1 d=4 F=8"
                                               << "NEC1 has no parameter d (it takes D=0..255 F=0..255)" << "";
    QTest::newRow("a number that is none") << "NEC1 D=4 F=0x" << "\"F=0x\" is not a parameter such as D=4 or F=0x1c" << "";
    QTest::newRow("a number too large") << "NEC1 D=4 F=99999999999999999999"
                                        << "\"F=99999999999999999999\" is not a parameter such as D=4 or F=0x1c" << "";
}

void TestProtocols::codeLinesAsPublished()
{
    QFETCH(QString, line);
    QFETCH(QString, scancode);
    QFETCH(QString, back);
    const sampler::Result<Scancode> parsed = sampler::parseCodeText(line.toStdString());
    if (back.isEmpty()) {
        QVERIFY(std::holds_alternative<sampler::Failure>(parsed));
        QCOMPARE(QString::fromStdString(std::get<sampler::Failure>(parsed).message), scancode);
        return;
    }
    if (const auto *failure = std::get_if<sampler::Failure>(&parsed))
        QFAIL(failure->message.c_str());
    QCOMPARE(QString::fromStdString(sampler::scancodeText(std::get<Scancode>(parsed))), scancode);
    QCOMPARE(QString::fromStdString(*sampler::codeText(std::get<Scancode>(parsed))), back);
}

// A pulse-distance frame written out by hand: the header, then each bit of `bits` (in the order sent) as a
// pulse and the space of a 0 or a 1, then the closing pulse.
static Durations distanceFrame(Durations header, std::uint32_t pulse, std::uint32_t zero, std::uint32_t one,
                               const char *bits)
{
    for (const char bit : std::string_view(bits)) {
        if (bit != ' ')
            header.insert(header.end(), {pulse, bit == '1' ? one : zero});
    }
    header.push_back(pulse);
    return header;
}

// One frame of a family that the kernel does not have, as its published definition writes it, worked out
// by hand bit by bit.
void TestProtocols::publishedCodesAsTheDefinitionsWriteThem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Durations>("frame");

    // Mitsubishi: no header; D=35 and F=12 from their low bits; 300 us pulses, spaces of 900 and 2100.
    QTest::newRow("Mitsubishi") << "Mitsubishi D=35 F=12"
                                << distanceFrame({}, 300, 900, 2100, "11000100 00110000");
    // Panasonic: Kaseikyo's bytes 02 20, then D, S, F and their XOR (0xbd), each from its low bit.
    QTest::newRow("Panasonic") << "Panasonic D=128 S=0 F=61"
                               << distanceFrame({3456, 1728}, 432, 432, 1296,
                                                "01000000 00000100 00000001 00000000 10111100 10111101");
    // RCA: from the high bit, D and F, then both inverted; spaces of two units and four.
    QTest::newRow("RCA") << "RCA D=15 F=42"
                         << distanceFrame({3680, 3680}, 460, 920, 1840, "1111 00101010 0000 11010101");
    // Denon: Sharp's timing, D (5 bits) and F from their low bits, then the two expansion bits 0; after 165
    // units the second half, the same with F and the expansion bits inverted. A press is both halves.
    QTest::newRow("Denon") << "Denon D=2 F=28"
                           << distanceFrame({}, 264, 792, 1848, "01000 00111000 00") + Durations{43560}
            + distanceFrame({}, 264, 792, 1848, "01000 11000111 11");
    QTest::newRow("Denon, the high bits") << "Denon D=31 F=255"
                                          << distanceFrame({}, 264, 792, 1848, "11111 11111111 00") + Durations{43560}
            + distanceFrame({}, 264, 792, 1848, "11111 00000000 11");
    // G.I.Cable: F, D (4 bits) and the nibble C = -(D + F's nibbles), from their low bits: C = -(1+7+1) = 7.
    QTest::newRow("G.I.Cable") << "G.I.Cable D=1 F=23"
                               << distanceFrame({8820, 4410}, 490, 2205, 4410, "11101000 1000 1110");
}

void TestProtocols::publishedCodesAsTheDefinitionsWriteThem()
{
    QFETCH(QString, line);
    QFETCH(Durations, frame);
    const sampler::Result<Scancode> parsed = sampler::parseCodeText(line.toStdString());
    if (const auto *failure = std::get_if<sampler::Failure>(&parsed))
        QFAIL(failure->message.c_str());
    QCOMPARE(sampler::encode(std::get<Scancode>(parsed)), std::optional(frame));
    const std::optional<sampler::Decoded> decoded = sampler::decode(frame);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(*sampler::codeText(decoded->scancode)), line);
}

// Published codes whose definition's unit differs a little from the row's (NEC's 564 us, ours 562.5):
// the frame as the definition writes it reads as the code, and the code encodes to it value by value
// within 1 %.
void TestProtocols::publishedCodesAtTheirPublishedUnit_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Durations>("frame");

    // NEC1-f16: D, S (the complement of D unless given), and a 16-bit F, each from its low bit: irdb's
    // NEC1-f16,136,-1,254 is the bytes 88 77 FE 00.
    QTest::newRow("NEC1-f16, F below 256") << "NEC1-f16 D=136 F=254"
                                           << distanceFrame({9024, 4512}, 564, 564, 1692,
                                                            "00010001 11101110 01111111 00000000");
    QTest::newRow("NEC1-f16, both bytes of F") << "NEC1-f16 D=4 F=4660"
                                               << distanceFrame({9024, 4512}, 564, 564, 1692,
                                                                "00100000 11011111 00101100 01001000");
    QTest::newRow("NEC1-f16, a subdevice") << "NEC1-f16 D=4 S=18 F=4863"
                                           << distanceFrame({9024, 4512}, 564, 564, 1692,
                                                            "00100000 01001000 11111111 01001000");
}

void TestProtocols::publishedCodesAtTheirPublishedUnit()
{
    QFETCH(QString, line);
    QFETCH(Durations, frame);
    const std::optional<sampler::Decoded> decoded = sampler::decode(frame);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(*sampler::codeText(decoded->scancode)), line);
    const sampler::Result<Scancode> parsed = sampler::parseCodeText(line.toStdString());
    if (const auto *failure = std::get_if<sampler::Failure>(&parsed))
        QFAIL(failure->message.c_str());
    const std::optional<Durations> encoded = sampler::encode(std::get<Scancode>(parsed));
    QVERIFY(encoded);
    QCOMPARE(encoded->size(), frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        QVERIFY2(std::abs(double((*encoded)[i]) - frame[i]) <= frame[i] / 100.0, qPrintable(QString::number(i)));
}

// Rows that differ only in carrier: the recording's carrier names the protocol, the nearer row within
// 2 kHz winning; without a carrier, or where both lie as near, the row above.
void TestProtocols::recordingsCarrierNamesTheProtocol_data()
{
    QTest::addColumn<Durations>("frame");
    QTest::addColumn<std::optional<std::uint32_t>>("carrier");
    QTest::addColumn<QString>("line");

    // NEC1's frame, which Pioneer sends at 40 kHz: D=4 (S its complement), F=8, from their low bits.
    const Durations nec = distanceFrame({9024, 4512}, 564, 564, 1692, "00100000 11011111 00010000 11101111");
    QTest::newRow("NEC's frame, no carrier") << nec << std::optional<std::uint32_t>() << "NEC1 D=4 F=8";
    QTest::newRow("NEC's frame at 38 kHz") << nec << std::optional<std::uint32_t>(38000) << "NEC1 D=4 F=8";
    QTest::newRow("NEC's frame at 40 kHz") << nec << std::optional<std::uint32_t>(40000) << "Pioneer D=4 F=8";
    QTest::newRow("NEC's frame at 39 kHz, as near either") << nec << std::optional<std::uint32_t>(39000)
                                                           << "NEC1 D=4 F=8";
    // RCA's frame, D=15 F=42 from the high bit, then both inverted; RCA-38 is the same at 38.7 kHz.
    const Durations rca = distanceFrame({3680, 3680}, 460, 920, 1840, "1111 00101010 0000 11010101");
    QTest::newRow("RCA's frame, no carrier") << rca << std::optional<std::uint32_t>() << "RCA D=15 F=42";
    QTest::newRow("RCA's frame at 58 kHz") << rca << std::optional<std::uint32_t>(58000) << "RCA D=15 F=42";
    QTest::newRow("RCA's frame at 38 kHz") << rca << std::optional<std::uint32_t>(38000) << "RCA-38 D=15 F=42";
    QTest::newRow("RCA's frame at 48 kHz, near neither") << rca << std::optional<std::uint32_t>(48000)
                                                         << "RCA D=15 F=42";
    // NEC's repeat code is not Pioneer's: a held NEC key stays NEC at 40 kHz.
    QTest::newRow("NEC's frame and a repeat code at 40 kHz")
        << nec + Durations{40000, 9024, 2256, 564} << std::optional<std::uint32_t>(40000) << "NEC1 D=4 F=8";
}

void TestProtocols::recordingsCarrierNamesTheProtocol()
{
    QFETCH(Durations, frame);
    QFETCH(std::optional<std::uint32_t>, carrier);
    QFETCH(QString, line);
    const std::optional<sampler::Decoded> decoded = sampler::decode(frame, carrier);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(*sampler::codeText(decoded->scancode)), line);
    QCOMPARE(decoded->carrier, *sampler::protocolCarrier(decoded->scancode.protocol));
}

// Where each frame lies among the values, as a picture of the signal marks it: its first pulse, the
// silence behind it, what it is; the same where the receiver's skew had to be taken out first.
void TestProtocols::framesSayWhereTheyLie_data()
{
    QTest::addColumn<Durations>("signal");
    QTest::addColumn<QStringList>("frames");

    const Durations nec = frameOf(scancode("nec", 0x408));
    QTest::newRow("nec, a repeat code") << joined({nec, necRepeatCode})
                                        << QStringList{"0-67 nec:0x408", "68-71 repeat"};
    QTest::newRow("nec, a repeat code and a glitch") << joined({nec, necRepeatCode, {560, 560, 560}})
                                                     << QStringList{"0-67 nec:0x408", "68-71 repeat"};
    QTest::newRow("nec, a glitch before") << Durations{90, 3000} + nec << QStringList{"2-69 nec:0x408"};
    QTest::newRow("nec, pulses 100 us longer and spaces shorter")
        << received(joined({nec, necRepeatCode}), 1, 1, 100) << QStringList{"0-67 nec:0x408", "68-71 repeat"};
    const Durations rc5 = frameOf(scancode("rc5", 0x1e10));
    QTest::newRow("rc5 twice, the second a repeat")
        << heldKey({rc5, rc5}, "rc5")
        << QStringList{QStringLiteral("0-%1 rc5:0x1e10").arg(rc5.size()),
                       QStringLiteral("%1-%2 rc5:0x1e10").arg(rc5.size() + 1).arg(2 * rc5.size() + 1)};
    const Durations jvc = frameOf(scancode("jvc", 0x0317));
    QTest::newRow("jvc, repeated without header")
        << heldKey({jvc, Durations(jvc.begin() + 2, jvc.end())}, "jvc")
        << QStringList{"0-35 jvc:0x317", "36-69 repeat"};
}

void TestProtocols::framesSayWhereTheyLie()
{
    QFETCH(Durations, signal);
    QFETCH(QStringList, frames);

    const std::optional<sampler::Decoded> decoded = sampler::decode(signal);
    QVERIFY(decoded);
    QStringList placed;
    for (const sampler::DecodedFrame &frame : decoded->frames)
        placed << QStringLiteral("%1-%2 %3")
                      .arg(frame.first)
                      .arg(frame.end)
                      .arg(frame.scancode ? QString::fromStdString(sampler::scancodeText(*frame.scancode))
                           : frame.sent == sampler::DecodedFrame::Sent::Repeat ? QStringLiteral("repeat")
                                                                               : QStringLiteral("no code"));
    QCOMPARE(placed, frames);
}

// The stretches of a frame as written, in microseconds from the part's start: NEC's bytes least
// significant bit first (a 0 of 1125 us, a 1 of 2250), RC-5's bits of 1778 us from a start bit whose first
// half is the silence before the frame.
void TestProtocols::frameLayoutNamesEachPart_data()
{
    QTest::addColumn<Scancode>("code");
    QTest::addColumn<QStringList>("stretches");

    QTest::newRow("nec") << scancode("nec", 0x408)
                         << QStringList{"header 0.0-13500.0", "D=4 13500.0-23625.0", "~D 23625.0-40500.0",
                                        "F=8 40500.0-50625.0", "~F 50625.0-67500.0", "trailer 67500.0-68062.5"};
    QTest::newRow("rc5, no header and no trailer") << scancode("rc5", 0x1e10)
                         << QStringList{"1 0.0-1777.8", "~F 1777.8-3555.6", "T=0 3555.6-5333.3",
                                        "D=30 5333.3-14222.2", "F=16 14222.2-24888.9"};
}

void TestProtocols::frameLayoutNamesEachPart()
{
    QFETCH(Scancode, code);
    QFETCH(QStringList, stretches);

    const std::optional<sampler::Decoded> decoded = sampler::decode(frameOf(code));
    QVERIFY(decoded);
    QCOMPARE(decoded->frames.size(), 1u);
    const std::optional<sampler::FrameLayout> layout = sampler::frameLayout(decoded->frames.front());
    QVERIFY(layout);
    QStringList laidOut;
    for (const sampler::FrameStretch &stretch : layout->stretches)
        laidOut << QStringLiteral("%1 %2-%3")
                       .arg(QString::fromStdString(stretch.label))
                       .arg(stretch.begin, 0, 'f', 1)
                       .arg(stretch.end, 0, 'f', 1);
    QCOMPARE(laidOut, stretches);
}

QTEST_APPLESS_MAIN(TestProtocols)
#include "tst_protocols.moc"
