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
};

void TestUserProtocols::badLinesAreNamedAndTheOthersKept()
{
    const std::string text = "# my remotes\n"
                             "\n"
                             "mitsu {32.6k,300}<1,-3|1,-7>(D:8,F:8,1,-80)* [D:0..255,F:0..255]\n"
                             "  broken {38k}<1,-1|1,-3>(D:8\n"
                             "nec {38k}<1,-1|1,-3>(D:8,1,^50m) [D:0..255]\n"
                             "Shouting {38k}<1,-1|1,-3>(D:8,1,^50m) [D:0..255]\n"
                             "plain {38k}<1,-1|1,-3>(1,-10)\n"
                             "wide {38k}<1,-1|1,-3>(A:32,B:32,1,^300m) [A:0..4294967295,B:0..4294967295]\n"
                             "toggler {36k,32p,msb}<1,-1|-1,1>(1:1,T:1,D:6,^128)* [D:0..63,T@:0..1=0]\r\n";
    QStringList messages;
    for (const Failure &failure : addUserProtocols(text, "protocols"))
        messages << QString::fromStdString(failure.message);
    QCOMPARE(messages, QStringList({
                           "protocols line 4, column 30: expected \")\"",
                           "protocols line 5, column 1: protocol nec is known already",
                           "protocols line 6, column 1: a name of lowercase letters, digits and _, then the description",
                           "protocols line 7, column 7: a protocol without parameters",
                           "protocols line 8, column 6: parameters of 64 bits together, more than 63",
                       }));
    const std::vector<std::string_view> names = protocolNames();
    QCOMPARE(QString::fromUtf8(names.back().data(), int(names.back().size())), QString("toggler"));
    QVERIFY(std::find(names.begin(), names.end(), "mitsu") != names.end());
    QVERIFY(std::find(names.begin(), names.end(), "broken") == names.end());
}

// Written by hand: D=0x23 and F=0x0c, least significant bit first, each bit a pulse of 300 us and a
// space of 900 us for 0 or 2100 us for 1, then a closing pulse.
void TestUserProtocols::aProtocolOfOnesOwnServesAsTheSamplersOwn()
{
    const Scancode code{"mitsu", 0x230c};
    const Durations frame{300, 2100, 300, 2100, 300, 900, 300, 900, 300, 900, 300, 2100, 300, 900, 300, 900,
                          300, 900,  300, 900,  300, 2100, 300, 2100, 300, 900, 300, 900, 300, 900, 300, 900, 300};
    QCOMPARE(encode(code), std::optional(frame));
    QCOMPARE(protocolCarrier("mitsu"), std::optional<std::uint32_t>(32600));
    QVERIFY(!encode({"mitsu", 0x1230c})); // wider than its parameters
    const std::optional<Decoded> decoded = decode(frame);
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    QCOMPARE(describe(code).label, std::string("MITSU 0C"));
    QCOMPARE(describe(code).fields, std::string("mitsu D=0x23 F=0x0C"));

    QVERIFY(protocolToggles("toggler"));
    const std::optional<Durations> toggled = encode({"toggler", 0x2a}, true);
    QVERIFY(toggled);
    QCOMPARE(decode(*toggled)->toggle, std::optional(true));

    // A button file plays it by its scancode line.
    const auto parsed = parseSampleFile("My key\nscancode mitsu:0x230c\n", "butt3.but");
    QVERIFY(std::holds_alternative<Signal>(parsed));
    QCOMPARE(std::get<Signal>(parsed).carrier, std::optional<std::uint32_t>(32600));
}

QTEST_APPLESS_MAIN(TestUserProtocols)
#include "tst_userprotocols.moc"
