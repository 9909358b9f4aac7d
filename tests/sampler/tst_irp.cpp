#include "parsedrows.h"
#include "protocols.h"
#include "readframe.h"
#include "table.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace sampler;

namespace {

irp::Description parsed(std::string_view text)
{
    Result<irp::Description> result = irp::parse(text);
    if (const Failure *failure = std::get_if<Failure>(&result))
        qFatal("%s: %s", std::string(text).c_str(), failure->message.c_str());
    return std::get<irp::Description>(std::move(result));
}

using Parameters = std::vector<std::pair<std::string, std::int64_t>>;

// A part's frame as a receiver gives it: whole microseconds from the first pulse, spaces at the ends left
// to the silence around it.
Durations frameOf(const irp::Description &description, irp::Part part, irp::Scope scope)
{
    Result<irp::Rendered> rendered = irp::render(description, part, scope);
    if (const Failure *failure = std::get_if<Failure>(&rendered))
        qFatal("render: %s", failure->message.c_str());
    Durations durations;
    for (const double value : std::get<irp::Rendered>(rendered).durations) {
        if (value > 0 || !durations.empty())
            durations.push_back(std::uint32_t(std::lround(std::abs(value))));
    }
    if (durations.size() % 2 == 0 && !durations.empty())
        durations.pop_back();
    return durations;
}

irp::Scope scopeOf(const irp::Description &description, const Parameters &given)
{
    Result<irp::Scope> scope = irp::parameterScope(description, given);
    if (const Failure *failure = std::get_if<Failure>(&scope))
        qFatal("parameters: %s", failure->message.c_str());
    return std::get<irp::Scope>(std::move(scope));
}

// A random value within each parameter's range; the same seed, the same values.
Parameters randomParameters(const irp::Description &description, std::mt19937_64 &generator)
{
    Parameters given;
    for (const irp::ParameterSpec &spec : description.parameters) {
        const std::uint64_t span = spec.most - spec.least;
        const std::uint64_t offset = span == ~std::uint64_t(0) ? generator() : generator() % (span + 1);
        given.emplace_back(spec.name, std::int64_t(spec.least + offset));
    }
    return given;
}

std::size_t rowIndex(std::string_view name)
{
    const std::span<const ProtocolRow> rows = protocolRows();
    return std::size_t(std::find_if(rows.begin(), rows.end(), [name](const ProtocolRow &row) { return row.name == name; })
                       - rows.begin());
}

QString text(const Durations &durations)
{
    QStringList values;
    for (const std::uint32_t value : durations)
        values << QString::number(value);
    return values.join(' ');
}

QString nameOf(const ProtocolRow &row)
{
    return QString::fromUtf8(row.name.data(), int(row.name.size()));
}

// Every parameter at its least, or every one at its most. A toggle is sent as 0 or 1, a press and the
// next, so its most is 1.
Parameters edgeParameters(const irp::Description &description, bool most)
{
    Parameters given;
    for (const irp::ParameterSpec &spec : description.parameters) {
        const std::uint64_t top = spec.memory ? std::min<std::uint64_t>(spec.most, 1) : spec.most;
        given.emplace_back(spec.name, std::int64_t(most ? top : spec.least));
    }
    return given;
}

QString parametersText(const Parameters &given)
{
    QStringList words;
    for (const auto &[name, value] : given)
        words << QString::fromStdString(name) + "=" + QString::number(value);
    return words.join(' ');
}

// The frames the reference decoder confirmed, by row and parameters ("nec D=0 F=0"): the code as published
// and the frame in microseconds from its first pulse.
struct GoldenFrame
{
    QString what; // the code as published, or which value was moved
    QString frame;
};

QMap<QString, GoldenFrame> goldenFrames()
{
    QMap<QString, GoldenFrame> frames;
    QFile file(GOLDEN_FRAMES_PATH);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("%s cannot be read", GOLDEN_FRAMES_PATH);
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QStringList cells = line.split(" | ");
        if (cells.size() == 3 && !line.startsWith('#'))
            frames[cells[0]] = {cells[1], cells[2]};
    }
    return frames;
}

} // namespace

class TestIrp : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsParse_data();
    void descriptionsParse();
    void badDescriptionsAreRefusedWhereTheyGoWrong_data();
    void badDescriptionsAreRefusedWhereTheyGoWrong();
    void expressions_data();
    void expressions();
    void framesAsWritten_data();
    void framesAsWritten();
    void everyRowsCodesRoundTrip();
    void everyRowReadsBackWhatItWrites();
    void everyRowAtItsEdgesSendsAsPublished_data();
    void everyRowAtItsEdgesSendsAsPublished();
    void everyRowReadsToItsTolerance_data();
    void everyRowReadsToItsTolerance();
    void nearMissesDoNotRead_data();
    void nearMissesDoNotRead();
    void parametersOutOfRangeAreRefused();
    void fieldsThatCannotBeSentAreRefused_data();
    void fieldsThatCannotBeSentAreRefused();
    void protocolTableNamesEveryRow();
    void protocolsListingKeepsItsColumns();
    void frameIdenticalProtocolsAsTheTablePrefers_data();
    void frameIdenticalProtocolsAsTheTablePrefers();
};

void TestIrp::descriptionsParse_data()
{
    QTest::addColumn<QString>("irp");
    QTest::addColumn<double>("carrier");
    QTest::addColumn<double>("unit");
    QTest::addColumn<bool>("msb");
    QTest::addColumn<int>("parameters");

    QTest::newRow("NEC1 as published")
        << "{38.4k,564}<1,-1|1,-3>(16,-8,D:8,S:8,F:8,~F:8,1,^108m,(16,-4,1,^108m)*) [D:0..255,S:0..255=255-D,F:0..255]"
        << 38400.0 << 564.0 << false << 3;
    QTest::newRow("unit in periods, msb, duty cycle")
        << "{36k,32p,msb,33%}<1,-1|-1,1>((1,~F:1:6,T:1,D:5,F:6,^114m)*,T=1-T) [D:0..31,F:0..127,T@:0..1=0]"
        << 36000.0 << 32e6 / 36000 << true << 3;
    QTest::newRow("four symbols, durations in us and ms, a comment")
        << "{36k,1,msb}<166u,-277u|166u,-444u|166u,-611u|166u,-777u>(416u,-277u,C:12,166u,^27.8m) /* RC-MM */ [C:0..4095]"
        << 36000.0 << 1.0 << true << 1;
    QTest::newRow("a nested bit spec, repetitions, variations, definitions")
        << "{36k,444,msb}<-1,1|1,-1>([P=0][P=1][P=2],6,-2,1:1,0:3,<-2,2|2,-2>(T:1),D:8,F:8,^107m)3+ {C=D^F:4:4,E=#D}"
           "[D:0..255,F:0..255,T:0..1=0]"
        << 36000.0 << 444.0 << true << 3;
    QTest::newRow("bit fields of expressions, reversed and to the end")
        << "{38k}<1,-1|1,-3>(8,-4,(D+1):8,F:-6,(F::2):4,0x1F:5,0b11:2,1,-50m)" << 38000.0 << 1.0 << false << 0;
    QTest::newRow("a comment with a comma in an expression's parentheses")
        << "{38k}<1,-1|1,-3>(8,-4,(D /* low byte, then high */ +1):8,1,-50m)" << 38000.0 << 1.0 << false << 0;
    QTest::newRow("no general spec items, a stream that is sent twice")
        << "{}<1,-1|1,-3>(1,-1)2" << 38000.0 << 1.0 << false << 0;
}

void TestIrp::descriptionsParse()
{
    QFETCH(QString, irp);
    QFETCH(double, carrier);
    QFETCH(double, unit);
    QFETCH(bool, msb);
    QFETCH(int, parameters);
    const irp::Description description = parsed(irp.toStdString());
    QCOMPARE(description.carrier, carrier);
    QVERIFY(std::abs(description.unit - unit) < 1e-9);
    QCOMPARE(description.msbFirst, msb);
    QCOMPARE(int(description.parameters.size()), parameters);
}

void TestIrp::badDescriptionsAreRefusedWhereTheyGoWrong_data()
{
    QTest::addColumn<QString>("irp");
    QTest::addColumn<QString>("message");

    QTest::newRow("no general spec") << "<1,-1|1,-3>(1)" << "column 1: expected \"{\"";
    QTest::newRow("three symbols") << "{38k}<1,-1|1,-3|1,-5>(1)" << "column 6: a bit spec of 3 symbols, not 2, 4, 8 or 16";
    QTest::newRow("stream not closed") << "{38k}<1,-1|1,-3>(16,-8,D:8" << "column 27: expected \")\"";
    QTest::newRow("a unit that is not one") << "{38k}<1,-1|1,-3>(16x,-8)" << "column 20: expected a unit of u, m or p";
    QTest::newRow("a range backwards") << "{38k}<1,-1|1,-3>(D:8) [D:9..2]" << "column 29: a range whose end is below its start";
    QTest::newRow("a bit spec inside without its stream") << "{38k}<1,-1|1,-3>(16,<2,-2|2,-4>D:1)"
                                                          << "column 32: expected a stream \"(...)\" after the bit spec";
    QTest::newRow("a parameter twice") << "{38k}<1,-1|1,-3>(D:8) [D:0..9,D:0..9]" << "column 37: parameter D given twice";
    QTest::newRow("a duty cycle of 100") << "{38k,100%}<1,-1|1,-3>(1)" << "column 6: a duty cycle outside 0..100 %";
    QTest::newRow("text behind the end") << "{38k}<1,-1|1,-3>(1) x" << "column 21: expected the end of the description";
    QTest::newRow("a number too large") << "{38k}<1,-1|1,-3>(99999999999999999999:8)" << "column 18: a number wider than 64 bits";
    QTest::newRow("the line of a description over lines") << "{38k}\n<1,-1|1,-3>\n(1,,2)" << "line 3, column 4: expected a number";
    QTest::newRow("nesting without end")
        << QString("{38k}<1,-1|1,-3>") + QString(100, '(') << "column 81: more than 64 levels of nesting";
}

void TestIrp::badDescriptionsAreRefusedWhereTheyGoWrong()
{
    QFETCH(QString, irp);
    QFETCH(QString, message);
    Result<irp::Description> result = irp::parse(irp.toStdString());
    QVERIFY(std::holds_alternative<Failure>(result));
    QCOMPARE(QString::fromStdString(std::get<Failure>(result).message), message);
    QCOMPARE(std::get<Failure>(result).status, EX_DATAERR);
}

void TestIrp::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("failure");

    QTest::newRow("precedence as in C") << "1+2*3<<1|1" << qint64(15) << "";
    QTest::newRow("power, right to left") << "2**3**2" << qint64(512) << "";
    QTest::newRow("bit count") << "#0xF0F" << qint64(8) << "";
    QTest::newRow("bit field with shift") << "0x1234:8:4" << qint64(0x23) << "";
    QTest::newRow("complement of a bit field") << "~0x12:8" << qint64(0xed) << "";
    QTest::newRow("reversed bit field") << "0b110:-3" << qint64(0b011) << "";
    QTest::newRow("to the end") << "0x1234::8" << qint64(0x12) << "";
    QTest::newRow("a bit field from the last bit") << "(1<<63):1:63" << qint64(1) << "";
    QTest::newRow("a bit field past the last bit") << "1:1:64" << qint64(0) << "a shift of 64";
    QTest::newRow("a bit field of an expression") << "(0x12+0x34):4:4" << qint64(4) << "";
    QTest::newRow("a check nibble") << "-(1+2+3)&15" << qint64(10) << "";
    QTest::newRow("logic") << "!(3==3)||2>1&&1!=1" << qint64(0) << "";
    QTest::newRow("a definition") << "G+1" << qint64(0x35) << "";
    QTest::newRow("64 bits wrap, not overflow") << "0x7FFFFFFFFFFFFFFF+1" << qint64(INT64_MIN) << "";
    QTest::newRow("division by 0") << "1/(2-2)" << qint64(0) << "a division by 0";
    QTest::newRow("a shift too far") << "1<<64" << qint64(0) << "a shift of 64";
    QTest::newRow("a bit field too wide") << "1:65" << qint64(0) << "a bit field of 65 bits";
    QTest::newRow("an unknown name") << "Q+1" << qint64(0) << "no value for Q";
    QTest::newRow("definitions in a circle") << "L" << qint64(0) << "definitions that refer to each other: L";
}

void TestIrp::expressions()
{
    QFETCH(QString, expression);
    QFETCH(qint64, value);
    QFETCH(QString, failure);
    const irp::Description description = parsed("{38k}<1,-1|1,-3>(1) {G=D^F,L=M+1,M=L+1} [D:0..255,F:0..255]");
    irp::Scope scope = scopeOf(description, {{"D", 0x12}, {"F", 0x26}});
    Result<irp::Expression> parsedExpression = irp::parseExpression(expression.toStdString());
    QVERIFY(std::holds_alternative<irp::Expression>(parsedExpression));
    const Result<std::int64_t> result = irp::evaluate(std::get<irp::Expression>(parsedExpression), scope);
    if (failure.isEmpty()) {
        QVERIFY(std::holds_alternative<std::int64_t>(result));
        QCOMPARE(std::get<std::int64_t>(result), value);
    } else {
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(QString::fromStdString(std::get<Failure>(result).message), failure);
    }
}

// Frames written by hand from each bit coding's published definition: pulse distance, pulse width,
// biphase with a double-width bit, four symbols, sixteen, and an intro with a repeat part.
void TestIrp::framesAsWritten_data()
{
    QTest::addColumn<QString>("irp");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("part");
    QTest::addColumn<Durations>("frame");

    QTest::newRow("pulse distance, lsb first")
        << "{38k,500}<1,-1|1,-3>(16,-8,D:4,~D:4,1,^50m) [D:0..15]" << "D=10" << "intro"
        << Durations{8000, 4000, 500, 500, 500, 1500, 500, 500, 500, 1500, 500, 1500, 500, 500, 500, 1500, 500, 500, 500};
    // (D+1):4 is a bit field of an expression: D=5 is 1 0 1 0 from the low bit, then 6, 0 1 1 0.
    QTest::newRow("a bit field of an expression in parentheses")
        << "{38k,500}<1,-1|1,-3>(16,-8,D:4,(D+1):4,1,^50m) [D:0..14]" << "D=5" << "intro"
        << Durations{8000, 4000, 500, 1500, 500, 500, 500, 1500, 500, 500,
                     500, 500, 500, 1500, 500, 1500, 500, 500, 500};
    // Each of the two frames is padded to its own 20 ms: 18.5 ms of frame, then 1.5 ms of space.
    QTest::newRow("a frame sent twice, each to its extent")
        << "{38k,500}<1,-1|1,-3>((16,-8,D:4,1,^20m)2) [D:0..15]" << "D=5" << "intro"
        << Durations{8000, 4000, 500, 1500, 500, 500, 500, 1500, 500, 500, 500, 1500,
                     8000, 4000, 500, 1500, 500, 500, 500, 1500, 500, 500, 500};
    QTest::newRow("pulse width with a header")
        << "{40k,600}<1,-1|2,-1>(4,-1,D:3,^45m)* [D:0..7]" << "D=5" << "repeat"
        << Durations{2400, 600, 1200, 600, 600, 600, 1200};
    QTest::newRow("biphase, msb first, halves of one level joined")
        << "{36k,889,msb}<1,-1|-1,1>(1:1,D:3,^100m) [D:0..7]" << "D=5" << "intro"
        << Durations{889, 889, 1778, 1778, 889};
    QTest::newRow("a double-width bit under its own bit spec")
        << "{36k,444,msb}<-1,1|1,-1>(6,-2,1:1,<-2,2|2,-2>(T:1),D:2,^100m) [D:0..3,T:0..1]" << "D=2,T=1" << "intro"
        << Durations{2664, 888, 444, 444, 888, 888, 444, 888, 444};
    QTest::newRow("two bits a symbol, msb first")
        << "{36k,1,msb}<100,-100|100,-200|100,-300|100,-400>(500,-500,D:6,100,^20m) [D:0..63]" << "D=43" << "intro"
        << Durations{500, 500, 100, 300, 100, 300, 100, 400, 100};
    // Fields that share a symbol go out bit after bit: T=1 and X=5 are 1 101, symbols 11 and 01 from the
    // high bit; from the low bit, 1 then X's 1 0 1, symbols of 1+1*2 and 0+1*2.
    QTest::newRow("two bits a symbol, a bit field of one joined to the next, msb first")
        << "{36k,1,msb}<100,-100|100,-200|100,-300|100,-400>(500,-500,T:1,X:3,100,^20m) [T:0..1,X:0..7]" << "T=1,X=5"
        << "intro" << Durations{500, 500, 100, 400, 100, 200, 100};
    QTest::newRow("two bits a symbol, a bit field of one joined to the next, lsb first")
        << "{36k,1}<100,-100|100,-200|100,-300|100,-400>(500,-500,T:1,X:3,100,^20m) [T:0..1,X:0..7]" << "T=1,X=5"
        << "intro" << Durations{500, 500, 100, 400, 100, 300, 100};
    QTest::newRow("four bits a symbol, with a check nibble")
        << "{38k,1,msb}<210,-760|210,-896|210,-1032|210,-1168|210,-1304|210,-1440|210,-1576|210,-1712|210,-1848|"
           "210,-1984|210,-2120|210,-2256|210,-2392|210,-2528|210,-2664|210,-2800>(D:8,C:4,210,^50m)"
           "{C=-(D:4:4+D:4)&15} [D:0..255]"
        << "D=43" << "intro" << Durations{210, 1032, 210, 2256, 210, 1168, 210};
    QTest::newRow("NEC's repeat part")
        << "{38k,562.5}<1,-1|1,-3>(16,-8,D:8,~D:8,F:8,~F:8,1,^108m,(16,-4,1,^108m)*) [D:0..255,F:0..255]"
        << "D=43,F=0" << "repeat" << Durations{9000, 2250, 563};
    // A variation of durations alone says nothing either; as a repeat, it sends its second alternative.
    QTest::newRow("a repeat part of a variation, without fields")
        << "{38k,562.5}<1,-1|1,-3>(16,-8,D:8,~D:8,1,^108m,(16,[-8][-4],1,^108m)*) [D:0..255]"
        << "D=43" << "repeat" << Durations{9000, 2250, 563};
}

void TestIrp::framesAsWritten()
{
    QFETCH(QString, irp);
    QFETCH(QString, parameters);
    QFETCH(QString, part);
    QFETCH(Durations, frame);
    const irp::Description description = parsed(irp.toStdString());
    Parameters given;
    for (const QString &assignment : parameters.split(','))
        given.emplace_back(assignment.section('=', 0, 0).toStdString(), assignment.section('=', 1).toLongLong());
    const irp::Part which = part == "intro" ? irp::Part::Intro : irp::Part::Repeat;
    const Durations written = frameOf(description, which, scopeOf(description, given));
    QCOMPARE(text(written), text(frame));
    const std::optional<irp::FrameReading> reading = irp::readFrame(description, which, written, 0, 0.25);
    QVERIFY(reading);
    QCOMPARE(reading->end, written.size());
    for (const auto &[name, value] : given) {
        if (reading->saysValues)
            QCOMPARE(reading->values.find(name), std::optional(value));
    }
    const QByteArray tag = QTest::currentDataTag();
    QCOMPARE(reading->saysValues, tag != "NEC's repeat part" && !tag.endsWith("without fields"));
}

// Seeded random parameters within every row's ranges, as the scancode that the row makes of them,
// encoded and decoded: the same frame and toggle, at the row's carrier.
void TestIrp::everyRowsCodesRoundTrip()
{
    std::mt19937_64 generator(25);
    for (const Protocol &protocol : protocols()) {
        const ProtocolRow &row = *protocol.row;
        const irp::Description &description = protocol.description;
        const irp::Expression &scancode = protocol.scancode;
        QCOMPARE(std::lround(description.carrier), long(*protocolCarrier(row.name)));
        for (int i = 0; i < 200; ++i) {
            const irp::Scope scope = scopeOf(description, randomParameters(description, generator));
            const Scancode code{std::string(row.name), std::uint64_t(std::get<std::int64_t>(irp::evaluate(scancode, scope)))};
            const bool toggle = protocolToggles(row.name) && scope.find(description.parameters.back().name) == 1;
            const std::optional<Durations> frame = encode(code, toggle);
            QVERIFY2(frame, qPrintable(QString::fromStdString(scancodeText(code))));
            if (!protocol.decodes)
                continue;
            // A frame that a row above also sends (NEC extended with an address and its complement: NEC;
            // Apple's, whose last byte may be the complement of the one before) takes that row's name.
            const std::optional<Decoded> decoded = decode(*frame);
            const std::string readAs = decoded ? scancodeText(decoded->scancode) : "nothing";
            const bool itself = decoded && decoded->scancode.protocol == row.name;
            QVERIFY2(decoded && (itself ? encode(decoded->scancode, toggle) == frame
                                        : rowIndex(decoded->scancode.protocol) < rowIndex(row.name)),
                     qPrintable(QString::fromStdString(scancodeText(code) + " read as " + readAs)));
            if (itself && protocolToggles(row.name))
                QCOMPARE(decoded->toggle, std::optional(toggle));
        }
    }
}

// Seeded random parameters within every row's ranges, written and read back: the same parameters from the
// first frame, and the repeat part read where it says any.
void TestIrp::everyRowReadsBackWhatItWrites()
{
    std::mt19937_64 generator(7);
    for (const Protocol &protocol : protocols()) {
        if (!protocol.decodes)
            continue;
        const ProtocolRow &row = *protocol.row;
        const irp::Description &description = protocol.description;
        for (const irp::Part part : {irp::Part::Intro, irp::Part::Repeat}) {
            if (irp::partIsEmpty(description, part) || !irp::partHasFields(description, part))
                continue;
            for (int i = 0; i < 100; ++i) {
                const Parameters given = randomParameters(description, generator);
                // The repeat part follows the intro, whose assignments it may read (CanalSat's T).
                irp::Scope scope = scopeOf(description, given);
                if (part == irp::Part::Repeat)
                    (void)irp::render(description, irp::Part::Intro, scope);
                const Durations written = frameOf(description, part, scope);
                const std::optional<irp::FrameReading> reading = irp::readFrame(description, part, written, 0, irp::Tolerance(row.tolerance, row.pairSlack));
                QVERIFY2(reading, qPrintable(QString::fromUtf8(row.name.data(), int(row.name.size())) + ": " + text(written)));
                QCOMPARE(reading->end, written.size());
                // A repeat part may leave parameters out (Kathrein's device), as it only says "again".
                if (part == irp::Part::Repeat)
                    continue;
                for (const auto &[parameter, value] : given)
                    QCOMPARE(reading->values.find(parameter), std::optional(value));
            }
        }
    }
}

// Every row with its parameters at their least and at their most: the frame it sends is the one the
// reference decoder confirmed as the published code, the code line reads back as the same scancode, and
// the frame reads back as it (or as the row above that sends the same frame). With GOLDEN_FRAMES_OUT set,
// the frames as sent now are written there instead, for the reference decoder to check
// (scripts/oracle-check --frames).
void TestIrp::everyRowAtItsEdgesSendsAsPublished_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("most");
    for (std::size_t index = 0; index < protocols().size(); ++index) {
        for (const bool most : {false, true}) {
            const QString tag = nameOf(*protocols()[index].row) + (most ? " at most" : " at least");
            QTest::newRow(qPrintable(tag)) << int(index) << most;
        }
    }
}

void TestIrp::everyRowAtItsEdgesSendsAsPublished()
{
    QFETCH(int, index);
    QFETCH(bool, most);
    const Protocol &protocol = protocols()[std::size_t(index)];
    const ProtocolRow &row = *protocol.row;
    const Parameters given = edgeParameters(protocol.description, most);
    const irp::Scope scope = scopeOf(protocol.description, given);
    const Scancode code{std::string(row.name), std::uint64_t(std::get<std::int64_t>(irp::evaluate(protocol.scancode, scope)))};
    const bool toggle = !protocol.toggle.empty() && scope.find(protocol.toggle) == 1;
    const std::optional<Durations> frame = encode(code, toggle);
    QVERIFY(frame);

    const std::optional<std::string> published = codeText(code);
    QVERIFY(published);
    const std::optional<Scancode> reread = valueOf(parseCodeText(*published));
    QCOMPARE(reread, std::optional(code));

    const QString key = nameOf(row) + " " + parametersText(given);
    const QString sent = "carrier=" + QString::number(std::lround(protocol.description.carrier)) + " " + text(*frame);
    if (const QByteArray out = qgetenv("GOLDEN_FRAMES_OUT"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        file.write((key + " | " + QString::fromStdString(*published) + " | " + sent + "\n").toUtf8());
        return;
    }
    static const QMap<QString, GoldenFrame> golden = goldenFrames();
    QVERIFY2(golden.contains(key), qPrintable("no confirmed frame for " + key + ": " + sent));
    QCOMPARE(QString::fromStdString(*published), golden[key].what);
    QCOMPARE(sent, golden[key].frame);

    if (!protocol.decodes)
        return;
    const std::optional<Decoded> decoded = decode(*frame, std::uint32_t(std::lround(protocol.description.carrier)));
    QVERIFY(decoded);
    QVERIFY2(decoded->scancode == code || rowIndex(decoded->scancode.protocol) < rowIndex(row.name),
             qPrintable(QString::fromStdString(scancodeText(decoded->scancode))));
}

// Every row that reads its frames, on its frame with parameters at their most: the frame with one value
// moved to the last whole microsecond within the row's tolerance still reads as itself, and the frame with
// it moved one microsecond more does not. Where the row judges a pulse and its space by their sum, a space
// is moved by the slack, and by one microsecond more. The value is the first whose reading the tolerance decides (a
// value near another length that the row sends is decided by that length); a row that has none is
// written so. With GOLDEN_FRAMES_OUT set, the frames are found anew and written there.
void TestIrp::everyRowReadsToItsTolerance_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t index = 0; index < protocols().size(); ++index) {
        if (protocols()[index].decodes)
            QTest::newRow(qPrintable(nameOf(*protocols()[index].row))) << int(index);
    }
}

void TestIrp::everyRowReadsToItsTolerance()
{
    QFETCH(int, index);
    const Protocol &protocol = protocols()[std::size_t(index)];
    const ProtocolRow &row = *protocol.row;
    const irp::Description &description = protocol.description;
    const Parameters given = edgeParameters(description, true);
    const Durations written = frameOf(description, protocol.first, scopeOf(description, given));
    const irp::Tolerance tolerance(row.tolerance, row.pairSlack);
    const auto readsAsItself = [&](const Durations &frame) {
        const std::optional<irp::FrameReading> reading = irp::readFrame(description, protocol.first, frame, 0, tolerance);
        return reading && reading->end == frame.size() && std::ranges::all_of(given, [&](const auto &parameter) {
            return reading->values.find(parameter.first) == std::optional(parameter.second);
        });
    };
    const QString key = nameOf(row) + " " + parametersText(given);

    if (const QByteArray out = qgetenv("GOLDEN_FRAMES_OUT"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        const auto movedBy = [&](std::size_t at, std::int64_t by) {
            Durations frame = written;
            frame[at] = std::uint32_t(std::int64_t(written[at]) + by);
            return frame;
        };
        for (std::size_t at = 0; at < written.size(); ++at) {
            if (row.pairSlack > 0 && at % 2 == 0)
                continue; // a pulse in its pair is judged loosely
            // The farthest whole microseconds within the tolerance, and one more.
            const auto edge = std::int64_t(std::floor((row.pairSlack > 0 ? row.pairSlack : row.tolerance * written[at]) + 1e-9));
            for (const std::int64_t sign : {-1, 1}) {
                if (readsAsItself(movedBy(at, sign * edge)) && !readsAsItself(movedBy(at, sign * (edge + 1)))) {
                    const QString note = QString("value %1 moved by %2 us, and by one more").arg(at).arg(sign * edge);
                    file.write((key + " within tolerance | " + note + " | " + text(movedBy(at, sign * edge)) + "\n").toUtf8());
                    file.write((key + " past tolerance | " + note + " | " + text(movedBy(at, sign * (edge + 1))) + "\n").toUtf8());
                    return;
                }
            }
        }
        file.write((key + " within tolerance | no value that the tolerance decides | \n").toUtf8());
        return;
    }

    static const QMap<QString, GoldenFrame> golden = goldenFrames();
    QVERIFY2(golden.contains(key + " within tolerance"), qPrintable("no frame at the tolerance for " + key));
    if (golden[key + " within tolerance"].frame.isEmpty())
        return;
    const auto durations = [](const QString &frame) {
        Durations values;
        for (const QString &value : frame.split(' '))
            values.push_back(value.toUInt());
        return values;
    };
    const GoldenFrame within = golden[key + " within tolerance"], past = golden[key + " past tolerance"];
    QVERIFY2(readsAsItself(durations(within.frame)), qPrintable(within.what + ": " + within.frame));
    QVERIFY2(!readsAsItself(durations(past.frame)), qPrintable(past.what + ": " + past.frame));
}

// A frame one value off by 30 %, one bit short, or with a check that fails does not read, nor does a
// frame whose silence after it is too short to end it.
void TestIrp::nearMissesDoNotRead_data()
{
    QTest::addColumn<QString>("irp");
    QTest::addColumn<Durations>("frame");

    const QString nec = "{38k,562.5}<1,-1|1,-3>(16,-8,D:8,~D:8,1,^108m) [D:0..255]";
    // D = 0x01: 1 then seven 0, then their complement.
    const Durations good{9000, 4500, 563, 1688, 563, 563, 563, 563, 563, 563, 563, 563, 563, 563, 563, 563, 563, 563,
                         563, 563, 563, 1688, 563, 1688, 563, 1688, 563, 1688, 563, 1688, 563, 1688, 563, 1688, 563};
    QTest::newRow("the frame itself reads") << nec << good;
    Durations header = good;
    header[0] = 9000 * 13 / 10;
    Durations space = good;
    space[3] = 1688 * 7 / 10;
    Durations bitMissing = good;
    bitMissing.erase(bitMissing.begin() + 4, bitMissing.begin() + 6);
    Durations checkWrong = good;
    checkWrong[17] = 1688;
    Durations noSilence = good;
    noSilence.insert(noSilence.end(), {600, 563});
    QTest::newRow("a header 30 % long") << nec << header;
    QTest::newRow("a space 30 % short") << nec << space;
    QTest::newRow("a bit missing") << nec << bitMissing;
    QTest::newRow("the complement wrong") << nec << checkWrong;
    QTest::newRow("more of itself behind it") << nec << noSilence;
    QTest::newRow("a fixed field wrong")
        << "{36k,444,msb}<-1,1|1,-1>(6,-2,1:1,6:3,D:2,^100m) [D:0..3]" << Durations{2664, 888, 444, 444, 444, 888, 888, 444, 444};
}

void TestIrp::nearMissesDoNotRead()
{
    QFETCH(QString, irp);
    QFETCH(Durations, frame);
    const irp::Description description = parsed(irp.toStdString());
    const bool good = QByteArray(QTest::currentDataTag()) == "the frame itself reads";
    QCOMPARE(irp::readFrame(description, irp::Part::Intro, frame, 0, 0.25).has_value(), good);
}

// A field wider than the engine's 64 bits, or one whose bits fill no whole symbol even with the fields behind
// it, is refused by name when the frame is written.
void TestIrp::fieldsThatCannotBeSentAreRefused_data()
{
    QTest::addColumn<QString>("irp");
    QTest::addColumn<QString>("message");

    QTest::newRow("65 bits") << "{38k}<1,-1|1,-3>(D:65,1,^50m) [D:0..1=1]" << "a bit field of 65 bits from bit 0";
    QTest::newRow("a shift of 64") << "{38k}<1,-1|1,-3>(D:1:64,1,^50m) [D:0..1=1]" << "a bit field of 1 bits from bit 64";
    QTest::newRow("one bit in symbols of two, nothing behind it")
        << "{38k}<1,-1|1,-2|1,-3|1,-4>(D:1,1,^50m) [D:0..1=1]" << "a bit field of 1 bits in symbols of 2";
    QTest::newRow("three bits in symbols of two, a duration behind them")
        << "{38k}<1,-1|1,-2|1,-3|1,-4>(D:1,E:2,1,^50m) [D:0..1=1,E:0..3=1]" << "a bit field of 3 bits in symbols of 2";
}

void TestIrp::fieldsThatCannotBeSentAreRefused()
{
    QFETCH(QString, irp);
    QFETCH(QString, message);
    const irp::Description description = parsed(irp.toStdString());
    irp::Scope scope = scopeOf(description, {});
    const Result<irp::Rendered> rendered = irp::render(description, irp::Part::Intro, scope);
    QVERIFY(std::holds_alternative<Failure>(rendered));
    QCOMPARE(QString::fromStdString(std::get<Failure>(rendered).message), message);
}

void TestIrp::parametersOutOfRangeAreRefused()
{
    const irp::Description description = parsed("{38k}<1,-1|1,-3>(D:8,F:8) [D:1..200,F:0..255=D+1]");
    const Result<irp::Scope> high = irp::parameterScope(description, {{"D", 201}});
    QVERIFY(std::holds_alternative<Failure>(high));
    QCOMPARE(QString::fromStdString(std::get<Failure>(high).message), "D=201 is out of its range 1..200");
    const Result<irp::Scope> missing = irp::parameterScope(description, {{"F", 2}});
    QCOMPARE(QString::fromStdString(std::get<Failure>(missing).message), "no value for parameter D");
    const Result<irp::Scope> unknown = irp::parameterScope(description, {{"E", 2}});
    QCOMPARE(QString::fromStdString(std::get<Failure>(unknown).message), "no parameter E");
    const Result<irp::Scope> defaulted = irp::parameterScope(description, {{"D", 7}});
    QCOMPARE(std::get<irp::Scope>(defaulted).find("F"), std::optional<std::int64_t>(8));
}

// The docs' table of protocols names each row once, with its published name and its carrier, and
// nothing else.
void TestIrp::protocolTableNamesEveryRow()
{
    QFile readme(PROTOCOL_TABLE_PATH);
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> listed; // ours: published, carrier
    bool inTable = false;
    for (const QString &line : QString::fromUtf8(readme.readAll()).split('\n')) {
        if (line.startsWith("| ours | published |")) {
            inTable = true;
            continue;
        }
        if (!inTable || line.startsWith("|---"))
            continue;
        if (!line.startsWith('|'))
            break;
        const QStringList cells = line.split(" | ");
        const QString ours = cells[0].mid(2);
        QVERIFY2(!listed.contains(ours), qPrintable(ours));
        listed[ours] = {cells[1], cells[4]};
    }
    QStringList rows;
    for (const Protocol &protocol : protocols()) {
        const ProtocolRow &row = *protocol.row;
        const QString name = QString::fromUtf8(row.name.data(), int(row.name.size()));
        rows << name;
        const QString published = row.published.empty() ? name : QString::fromUtf8(row.published.data(), int(row.published.size()));
        const double kHz = std::round(protocol.description.carrier / 100) / 10;
        QCOMPARE(listed.value(name), QStringList({published, QString::number(kHz) + " kHz"}));
    }
    rows.sort();
    QStringList names = listed.keys();
    names.sort();
    QCOMPARE(names, rows);
}

// `quorvane-sampler protocols`: a line a row in the table's order, each column starting where its heading
// does, two blanks at least before it.
void TestIrp::protocolsListingKeepsItsColumns()
{
    QStringList lines = QString::fromStdString(protocolTable()).split('\n');
    QCOMPARE(lines.takeLast(), QString());
    const QString heading = lines.takeFirst();
    QVERIFY(heading.startsWith("ours "));
    QList<qsizetype> columns;
    for (const char *title : {"published", "carrier", "parameters", "also"})
        columns << heading.indexOf(title);
    QCOMPARE(lines.size(), qsizetype(protocols().size()));
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString &line = lines[at];
        QVERIFY2(line.startsWith(QString::fromUtf8(protocols()[at].row->name.data(), int(protocols()[at].row->name.size())) + "  "),
                 qPrintable(line));
        for (const qsizetype column : columns.first(line.size() > columns.last() ? 4 : 3)) {
            QVERIFY2(line.mid(column - 2, 2) == "  " && line[column] != ' ', qPrintable(line));
        }
    }
}

// A frame that two rows send alike is named by the row higher in the table.
void TestIrp::frameIdenticalProtocolsAsTheTablePrefers_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("named");

    QTest::newRow("NEC extended with an address and its complement") << "necx:0x4fb08" << "nec:0x408";
    QTest::newRow("NEC 32-bit with a command and its complement") << "nec32:0x1204f708" << "necx:0x41208";
    QTest::newRow("NEC 32-bit with both complements") << "nec32:0xfb04f708" << "nec:0x408";
    QTest::newRow("RC-6 mode 6A under Media Center's customer") << "rc6_6a_32:0x800f040c" << "rc6_mce:0x800f040c";
    QTest::newRow("Samsung32 written with its address twice") << "samsung32:0x707" << "samsung32:0x707";
}

void TestIrp::frameIdenticalProtocolsAsTheTablePrefers()
{
    QFETCH(QString, sent);
    QFETCH(QString, named);
    const std::optional<Scancode> code = parseScancodeText(sent.toStdString());
    QVERIFY(code);
    const std::optional<Durations> frame = encode(*code);
    QVERIFY(frame);
    const std::optional<Decoded> decoded = decode(*frame);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(scancodeText(decoded->scancode)), named);
}

QTEST_APPLESS_MAIN(TestIrp)
#include "tst_irp.moc"

