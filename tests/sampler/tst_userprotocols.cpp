#include "protocols.h"
#include "samplefile.h"

#include <QTest>

using namespace sampler;

// The user's own protocols join the table for the whole process: these tests have a process of their own.
class TestUserProtocols : public QObject
{
    Q_OBJECT

private slots:
    void badLinesAreNamedAndTheOthersKept();
    void aProtocolOfOnesOwnServesAsTheSamplersOwn();
    void aPublishedNameIsTakenAsWritten();
};

void TestUserProtocols::badLinesAreNamedAndTheOthersKept()
{
    const std::string text = "# my remotes\n"
                             "\n"
                             "myfan {38k,400}<1,-2|1,-4>(8,-4,D:4,F:8,1,^60m)* [D:0..15,F:0..255]\n"
                             "  broken {38k}<1,-1|1,-3>(D:8\n"
                             "nec {38k}<1,-1|1,-3>(D:8,1,^50m) [D:0..255]\n"
                             "my*fan {38k}<1,-1|1,-3>(D:8,1,^50m) [D:0..255]\n"
                             "plain {38k}<1,-1|1,-3>(1,-10)\n"
                             "wide {38k}<1,-1|1,-3>(A:32,B:32,1,^300m) [A:0..4294967295,B:0..4294967295]\n"
                             "shifty {38k,400}<1,-2|1,-4>(8,-4,D:8,(F>>64):8,1,^60m)* [D:0..255,F:0..255]\n"
                             "toggler {36k,32p,msb}<1,-1|-1,1>(1:1,T:1,D:6,^128)* [D:0..63,T@:0..1=0]\r\n"
                             "RCA-38 {38.7k,460,msb}<1,-2|1,-4>(8,-8,D:4,F:8,1,-16)* [D:0..15,F:0..255]\n"
                             "rca_38(old) {38.7k,460,msb}<1,-2|1,-4>(8,-8,D:4,F:8,2,-16)* [D:0..15,F:0..255]\n"
                             "Toggler {36k}<1,-1|1,-3>(D:8,1,^50m) [D:0..255]\n";
    QStringList messages;
    for (const Failure &failure : addUserProtocols(text, "protocols"))
        messages << QString::fromStdString(failure.message);
    QCOMPARE(messages, QStringList({
                           "protocols line 4, column 30: expected \")\"",
                           "protocols line 5, column 1: protocol nec is known already, as the built-in nec (NEC1)",
                           "protocols line 6, column 1: a name of letters, digits and -_.(){}+, then the description",
                           "protocols line 7, column 7: a protocol without parameters",
                           "protocols line 8, column 6: parameters of 64 bits together, more than 63",
                           "protocols line 9, column 8: protocol shifty cannot be written",
                           "protocols line 11, column 1: protocol RCA-38 is known already, as the built-in rca38 (RCA-38)",
                           "protocols line 12, column 1: protocol rca_38(old) is known already, as the built-in "
                           "rca38_old (RCA-38(Old))",
                           "protocols line 13, column 1: protocol Toggler is known already",
                       }));
    const std::vector<std::string_view> names = protocolNames();
    QCOMPARE(QString::fromUtf8(names.back().data(), int(names.back().size())), QString("toggler"));
    QCOMPARE(int(std::count(names.begin(), names.end(), "rca38")), 1);
    QVERIFY(std::find(names.begin(), names.end(), "myfan") != names.end());
    QVERIFY(std::find(names.begin(), names.end(), "broken") == names.end());
}

// Written by hand: D=5 and F=0x0c, least significant bit first, after a header of 3200 and 1600 us; each bit a
// pulse of 400 us and a space of 800 (0) or 1600 (1).
void TestUserProtocols::aProtocolOfOnesOwnServesAsTheSamplersOwn()
{
    const Scancode code{"myfan", 0x50c};
    const Durations frame{3200, 1600, 400, 1600, 400, 800, 400, 1600, 400, 800, 400, 800, 400, 800, 400, 1600,
                          400,  1600, 400, 800,  400, 800, 400, 800,  400, 800, 400};
    QCOMPARE(encode(code), std::optional(frame));
    QCOMPARE(protocolCarrier("myfan"), std::optional<std::uint32_t>(38000));
    QVERIFY(!encode({"myfan", 0x150c})); // wider than its parameters
    const std::optional<Decoded> decoded = decode(frame);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    QCOMPARE(describe(code).label, std::string("MYFAN 0C"));
    QCOMPARE(describe(code).fields, std::string("myfan D=5 F=12"));

    QVERIFY(protocolToggles("toggler"));
    const std::optional<Durations> toggled = encode({"toggler", 0x2a}, true);
    QVERIFY(toggled);
    QCOMPARE(decode(*toggled)->toggle, std::optional(true));

    // A button file plays it by its scancode line and by its code line.
    const auto parsed = parseSampleFile("My key\nscancode myfan:0x50c\ncode myfan D=5 F=13\n", "butt3.but");
    QVERIFY(std::holds_alternative<Signal>(parsed));
    QCOMPARE(std::get<Signal>(parsed).carrier, std::optional<std::uint32_t>(38000));
}

// A line pasted from the published list, its name with capitals and a hyphen: code lines name it as
// they name the built-in rows, case and marks aside; scancode lines by ours, zorb_2.
void TestUserProtocols::aPublishedNameIsTakenAsWritten()
{
    QCOMPARE(addUserProtocols("Zorb-2 {38k,400}<1,-2|1,-4>(16,-4,D:4,F:8,1,^60m)* [D:0..15,F:0..255]\n", "protocols")
                 .size(),
             std::size_t(0));
    // D=5 and F=0x0c from their low bits, after a header of 6400 and 1600 us.
    const Durations frame{6400, 1600, 400, 1600, 400, 800, 400, 1600, 400, 800, 400, 800, 400, 800, 400, 1600,
                          400,  1600, 400, 800,  400, 800, 400, 800,  400, 800, 400};
    for (const char *line : {"Zorb-2 D=5 F=12", "zorb2 D=5 F=12", "ZORB_2 D=5 F=12"}) {
        const Result<Scancode> parsed = parseCodeText(line);
        QVERIFY2(std::holds_alternative<Scancode>(parsed), line);
        QCOMPARE(std::get<Scancode>(parsed), (Scancode{"zorb_2", 0x50c}));
    }
    const std::optional<Decoded> decoded = decode(frame);
    QVERIFY(decoded);
    QCOMPARE(QString::fromStdString(*codeText(decoded->scancode)), QString("Zorb-2 D=5 F=12"));
    QCOMPARE(QString::fromStdString(scancodeText(decoded->scancode)), QString("zorb_2:0x50c"));
}

QTEST_APPLESS_MAIN(TestUserProtocols)
#include "tst_userprotocols.moc"
