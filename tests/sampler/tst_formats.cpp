#include "formats/formats.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <numeric>

using sampler::Durations;
using sampler::Scancode;
using sampler::formats::Format;
using sampler::formats::Imported;
using sampler::formats::Entry;

namespace {

// The worked example of every format: NEC address 0x04, command 0x08 at 38 kHz. NEC sends the address,
// its complement, the command and its complement, each least significant bit first: 04 FB 08 F7.
constexpr const char *necBits = "00100000" "11011111" "00010000" "11101111";

// A NEC frame with the given header and bit timings: header pulse and space, a pulse and a short or long
// space for each bit, a closing pulse.
Durations necFrame(std::uint32_t headerPulse, std::uint32_t headerSpace, std::uint32_t pulse, std::uint32_t zero,
                   std::uint32_t one, const char *bits = necBits)
{
    Durations timings{headerPulse, headerSpace};
    for (const char *bit = bits; *bit; ++bit)
        timings.insert(timings.end(), {pulse, *bit == '1' ? one : zero});
    timings.push_back(pulse);
    return timings;
}

// NEC's published timings as our encoder writes them: 9 ms, 4.5 ms, a unit of 562.5 us.
Durations necTimings()
{
    return necFrame(9000, 4500, 563, 563, 1688);
}

// The NEC frame in units of a format: each timing's count joined by `separator`, a gap count behind.
QByteArray necCounts(unsigned header, unsigned headerSpace, unsigned unit, unsigned oneSpace, unsigned gap,
                     QByteArray (*word)(unsigned), const char *separator)
{
    QByteArrayList words{word(header), word(headerSpace)};
    for (const char *bit = necBits; *bit; ++bit)
        words << word(unit) << word(*bit == '1' ? oneSpace : unit);
    words << word(unit) << word(gap);
    return words.join(separator);
}

QByteArray decimalWord(unsigned value)
{
    return QByteArray::number(value);
}

QByteArray prontoWord(unsigned value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

Entry named(const char *name, Scancode scancode)
{
    return Entry{name, "in", 1, std::move(scancode)};
}

Entry raw(const char *name, Durations durations, std::optional<std::uint32_t> carrier)
{
    return Entry{name, "in", 1, sampler::Signal{std::move(durations), carrier, std::nullopt}};
}

// The timings of an entry that holds a signal.
const Durations &durationsOf(const Entry &entry)
{
    return std::get<sampler::Signal>(entry.content).durations;
}

// The carrier that an entry names: a signal's own, none for a scancode.
std::optional<std::uint32_t> carrierIn(const Entry &entry)
{
    const auto *signal = std::get_if<sampler::Signal>(&entry.content);
    return signal ? signal->carrier : std::nullopt;
}

// An entry as one line: name, carrier, scancode or timings.
QString summary(const Entry &entry)
{
    const std::optional<std::uint32_t> carrier = carrierIn(entry);
    QString text = QString::fromStdString(entry.name) + " @"
                 + (carrier ? QString::number(*carrier) : QStringLiteral("-"));
    if (const auto *scancode = std::get_if<Scancode>(&entry.content))
        return text + ' ' + QString::fromStdString(sampler::scancodeText(*scancode));
    for (const std::uint32_t value : durationsOf(entry))
        text += ' ' + QString::number(value);
    return text;
}

QStringList summaries(const std::vector<Entry> &entries)
{
    QStringList lines;
    for (const Entry &entry : entries)
        lines << summary(entry);
    return lines;
}

QStringList errorLines(const Imported &imported)
{
    QStringList lines;
    for (const auto &error : imported.errors)
        lines << QStringLiteral("%1 line %2: %3").arg(QString::fromStdString(error.file)).arg(error.line)
                     .arg(QString::fromStdString(error.message));
    return lines;
}

// The signals that the errors refuse, each counted once, listed or not.
int refusedSignals(const Imported &imported)
{
    int signalCount = 0;
    for (const auto &error : imported.errors)
        signalCount += int(error.signalCount);
    return signalCount;
}

QString rawSummary(const char *name, std::optional<std::uint32_t> carrier, const Durations &durations)
{
    return summary(raw(name, durations, carrier));
}

// The worked example in Broadlink's ticks of 8192/269 us (9000 us is 296 ticks, 4500 us 148, 563 us 18,
// 1688 us 55), without the 100 ms gap behind it (3284 ticks).
QByteArray broadlinkFrameTicks()
{
    QByteArray data("\x00\x01\x28\x94", 4);
    for (const char *bit = necBits; *bit; ++bit)
        data += *bit == '1' ? "\x12\x37" : "\x12\x12";
    return data + '\x12';
}

const QByteArray broadlinkGap("\x00\x0c\xd4", 3);
const QByteArray broadlinkEnd("\x0d\x05", 2);

// A Broadlink code: 0x26 (infrared), the repeat count, the length (that of `data` unless given), `data`.
QByteArray broadlinkCode(const QByteArray &data, qsizetype length = -1, char repeats = 0)
{
    if (length < 0)
        length = data.size();
    return QByteArray("\x26", 1) + repeats + char(length & 0xff) + char(length >> 8) + data;
}

// Zeros up to a multiple of 16 bytes, as the devices pad what they learn.
QByteArray paddedTo16(const QByteArray &code)
{
    return code + QByteArray((16 - code.size() % 16) % 16, '\0');
}

// The worked example's Broadlink bytes: 0x26, no repeat, the length, the ticks, the gap, then 0x0d 0x05.
QByteArray broadlinkBytes()
{
    return broadlinkCode(broadlinkFrameTicks() + broadlinkGap + broadlinkEnd);
}

// As a device learns it: the last gap 0x00 0x0d 0x05 (102 ms), whose last two bytes are the end.
QByteArray broadlinkLearned()
{
    return paddedTo16(broadlinkCode(broadlinkFrameTicks() + QByteArray("\x00\x0d\x05", 3)));
}

// A SmartIR device file: a climate device's head, then the commandsEncoding, controller and commands given.
QByteArray smartIrFile(const QByteArray &encoding, const QByteArray &controller, const QByteArray &commands)
{
    return "{\n"
           "  \"manufacturer\": \"Example\",\n"
           "  \"supportedModels\": [\"EX-1\", \"EX-2\"],\n"
           "  \"supportedController\": \"" + controller + "\",\n"
           "  \"commandsEncoding\": \"" + encoding + "\",\n"
           "  \"minTemperature\": 16.0,\n"
           "  \"operationModes\": [\"cool\", \"heat\"],\n"
           "  \"commands\": {\n" + commands + "\n  }\n}\n";
}

const char *const flipperParsed = "Filetype: IR signals file\n"
                                  "Version: 1\n"
                                  "# \n"
                                  "name: Power\n"
                                  "type: parsed\n"
                                  "protocol: NEC\n"
                                  "address: 04 00 00 00\n"
                                  "command: 08 00 00 00\n";

const char *const lircdSpaceEncoded = "# NEC as LIRC writes it: the 32 bits most significant first.\n"
                                      "begin remote\n"
                                      "  name  example\n"
                                      "  bits  16\n"
                                      "  flags SPACE_ENC|CONST_LENGTH\n"
                                      "  eps   30\n"
                                      "  aeps  100\n"
                                      "  header 9000 4500\n"
                                      "  one    563 1688\n"
                                      "  zero   563 563\n"
                                      "  ptrail 563\n"
                                      "  repeat 9000 2250\n"
                                      "  pre_data_bits 16\n"
                                      "  pre_data 0x20DF\n"
                                      "  gap 108000\n"
                                      "  frequency 38000\n"
                                      "  begin codes\n"
                                      "    KEY_POWER 0x10EF\n"
                                      "  end codes\n"
                                      "end remote\n";

// The same frame with REVERSE: each field least significant bit first.
const char *const lircdReversed = "begin remote\n"
                                  "  name  reversed\n"
                                  "  bits  16\n"
                                  "  flags SPACE_ENC|REVERSE\n"
                                  "  header 9000 4500\n"
                                  "  one    563 1688\n"
                                  "  zero   563 563\n"
                                  "  ptrail 563\n"
                                  "  pre_data_bits 16\n"
                                  "  pre_data 0xFB04\n"
                                  "  gap 108000\n"
                                  "  begin codes\n"
                                  "    KEY_POWER 0xF708\n"
                                  "  end codes\n"
                                  "end remote\n";

// A remote of each kind that lircd sends, written from lircd.conf(5) and the protocols' published
// timings, with the timings that lircd sends for one press of its code (irsend SEND_ONCE, right after
// lircd starts), at the remote's carrier or, where it names none, at lircd's default of 38 kHz.
struct LircdKind
{
    const char *row;
    const char *remote;
    const char *code;
    const char *text;
    std::optional<std::uint32_t> carrier;
    Durations sent;
    const char *decodes; // the scancode our decoder reads, where the frame is one of our protocols
};

std::vector<LircdKind> lircdKinds()
{
    return {
        // RC-5 TV, command 12: plead, the pulse that ends the start bit, then S2, toggle, 5 address and 6
        // command bits. lircd sets the toggle bit at the first press: 1 1 00000 001100, each 1 a space and
        // a pulse, each 0 a pulse and a space.
        {"RC5, toggle_bit_mask", "rc5tv", "KEY_POWER",
         "begin remote\n  name  rc5tv\n  bits  13\n  flags RC5|CONST_LENGTH\n  one   889 889\n  zero  889 889\n"
         "  plead 889\n  toggle_bit_mask 0x800\n  gap   113792\n  frequency 36000\n  begin codes\n"
         "    KEY_POWER 0x100C\n  end codes\nend remote\n",
         36000,
         {889, 889, 889, 889, 1778, 889, 889, 889, 889, 889, 889, 889, 889, 889, 889, 889, 889, 1778, 889, 889, 1778, 889, 889},
         "rc5:0xc"},
        // SHIFT_ENC is RC5's old name; toggle_bit counts from 1 at the frame's first bit, here in
        // pre_data (S2, toggle, address 5), and the code is the 6 command bits (53).
        {"SHIFT_ENC, toggle_bit in pre_data", "vcr", "KEY_PLAY",
         "begin remote\n  name  vcr\n  bits  6\n  flags SHIFT_ENC\n  one   889 889\n  zero  889 889\n  plead 889\n"
         "  pre_data_bits 7\n  pre_data 0x45\n  toggle_bit 2\n  gap   90000\n  begin codes\n    KEY_PLAY 0x35\n"
         "  end codes\nend remote\n",
         38000, {889, 889, 889, 889, 1778, 889, 889, 1778, 1778, 1778, 889, 889, 889, 889, 1778, 1778, 1778, 1778, 889},
         "rc5:0x535"},
        // RC-6 mode 0, written as LIRC writes RC-6, each bit the inverse of RC-6's own: start bit, mode 000,
        // the toggle bit, address 0, command 12. toggle_bit also marks the toggle bit as twice as long;
        // lircd sets it at the first press (RC-6's toggle 0).
        {"RC6, toggle_bit", "rc6tv", "KEY_POWER",
         "begin remote\n  name  rc6tv\n  bits  16\n  flags RC6|CONST_LENGTH\n  header 2666 889\n  one   444 444\n"
         "  zero  444 444\n  pre_data_bits 5\n  pre_data 0x0E\n  toggle_bit 5\n  gap   106000\n  frequency 36000\n"
         "  begin codes\n    KEY_POWER 0xFFF3\n  end codes\nend remote\n",
         36000,
         {2666, 889, 444, 888, 444, 444, 444, 444, 444, 888, 888, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444,
          444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 888, 444, 444, 888, 444, 444, 444},
         "rc6_0:0xc"},
        // RC-6 mode 6A as Microsoft's MCE remotes send it: start bit, mode 110, the long trailer bit
        // (rc6_mask), customer 0x800F, then the toggle bit (toggle_bit_mask), device 4 and command 12,
        // each bit inverted as LIRC writes them.
        {"RC6, rc6_mask and toggle_bit_mask", "mce", "KEY_POWER",
         "begin remote\n  name  mce\n  bits  16\n  flags RC6|CONST_LENGTH\n  header 2666 889\n  one   444 444\n"
         "  zero  444 444\n  pre_data_bits 21\n  pre_data 0x37FF0\n  toggle_bit_mask 0x8000\n  rc6_mask 0x100000000\n"
         "  gap   105000\n  frequency 36000\n  begin codes\n    KEY_POWER 0xFBF3\n  end codes\nend remote\n",
         36000,
         {2666, 889, 444, 444, 444, 444, 444, 888, 444, 888, 1332, 888, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444,
          444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 888, 444, 444, 444, 444, 444, 444, 888, 444, 444, 444, 444,
          444, 444, 444, 444, 888, 888, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 888, 444, 444, 888, 444, 444, 444},
         "rc6_mce:0x800f040c"},
        // foot follows ptrail as a space, then a pulse. min_repeat 1: the press and one repeat, "gap"
        // apart, the repeat's bits of toggle_mask flipped (0xA5 becomes 0x5A).
        {"SPACE_ENC, foot, toggle_mask, min_repeat", "footed", "KEY_A",
         "begin remote\n  name  footed\n  bits  8\n  flags SPACE_ENC\n  header 3000 1500\n  one   500 1500\n"
         "  zero  500 500\n  ptrail 500\n  foot  500 6000\n  toggle_mask 0xFF\n  min_repeat 1\n  gap   40000\n"
         "  begin codes\n    KEY_A 0xA5\n  end codes\nend remote\n",
         38000,
         {3000, 1500, 500, 1500, 500, 500, 500, 1500, 500, 500, 500, 500, 500, 1500, 500, 500, 500, 1500, 500, 6000, 500, 40000,
          3000, 1500, 500, 500, 500, 1500, 500, 500, 500, 1500, 500, 1500, 500, 500, 500, 1500, 500, 500, 500, 6000, 500},
         nullptr},
        // XMP: a pulse and a space of "zero" plus the nibble's value times one's space for every four
        // bits; pre closes the first half of the frame.
        {"XMP", "xmpbox", "KEY_OK",
         "begin remote\n  name  xmpbox\n  bits  32\n  flags XMP\n  zero  210 760\n  one   0 136\n  ptrail 210\n"
         "  pre_data_bits 32\n  pre_data 0x1AB0C400\n  pre   210 13800\n  gap   80000\n  frequency 38000\n  begin codes\n"
         "    KEY_OK 0x1F4422C0\n  end codes\nend remote\n",
         38000,
         {210, 896, 210, 2120, 210, 2256, 210, 760, 210, 2392, 210, 1304, 210, 760, 210, 760, 210, 13800,
          210, 896, 210, 2800, 210, 1304, 210, 1304, 210, 1032, 210, 1032, 210, 2392, 210, 760, 210},
         nullptr},
        // RC-MM: two bits to a symbol, 00 "zero", 01 "one", 10 "two", 11 "three".
        {"RCMM", "rcmmbox", "KEY_1",
         "begin remote\n  name  rcmmbox\n  bits  24\n  flags RCMM\n  header 417 278\n  zero  167 278\n  one   167 444\n"
         "  two   167 611\n  three 167 778\n  ptrail 167\n  gap   50000\n  frequency 36000\n  begin codes\n"
         "    KEY_1 0x123456\n  end codes\nend remote\n",
         36000,
         {417, 278, 167, 278, 167, 444, 167, 278, 167, 611, 167, 278, 167, 778, 167, 444, 167, 278, 167, 444, 167, 444,
          167, 444, 167, 611, 167},
         "rc_mm_24:0x123456"},
        // SPACE_FIRST: each bit a space, then a pulse, so the first bit's space joins the header's and
        // ptrail the last bit's pulse.
        {"SPACE_FIRST", "spacefirst", "KEY_B",
         "begin remote\n  name  spacefirst\n  bits  8\n  flags SPACE_FIRST\n  header 2000 1000\n  one   500 1500\n"
         "  zero  500 500\n  ptrail 500\n  gap   30000\n  begin codes\n    KEY_B 0xC3\n  end codes\nend remote\n",
         38000, {2000, 2500, 500, 1500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 1500, 500, 1500, 1000}, nullptr},
    };
}

QByteArray lircdThreeValues()
{
    return QByteArray(lircdSpaceEncoded).replace("KEY_POWER 0x10EF", "KEY_POWER 0x10EF 0x00FF 0x10EF");
}

QByteArray lircdWithoutFlags()
{
    return QByteArray(lircdSpaceEncoded).replace("  flags SPACE_ENC|CONST_LENGTH\n", "");
}

QByteArray lircdTwoRepeats()
{
    return QByteArray(lircdSpaceEncoded).replace("  gap 108000\n", "  gap 108000\n  min_repeat 2\n");
}

// NEC's frame, the silence that fills it up to its 108 ms, and the repeat code.
Durations necPressAndRepeat()
{
    Durations held = necTimings();
    held.push_back(std::uint32_t(108000 - std::accumulate(held.begin(), held.end(), 0u)));
    held.insert(held.end(), {9000, 2250, 563});
    return held;
}

// "pulse N" and "space N" lines, a comment between each two.
QByteArray pulseSpaceLines(const Durations &durations)
{
    QByteArray text;
    for (std::size_t at = 0; at < durations.size(); ++at)
        text += (at % 2 ? "space " : "pulse ") + QByteArray::number(durations[at]) + "\n# between\n";
    return text;
}

// "+N -N ..." on one line.
QByteArray signedLine(const Durations &durations)
{
    QByteArrayList words;
    for (std::size_t at = 0; at < durations.size(); ++at)
        words << (at % 2 ? "-" : "+") + QByteArray::number(durations[at]);
    return words.join(' ');
}

QByteArray repeated(const QByteArray &entry, int times)
{
    QByteArray text;
    for (int index = 0; index < times; ++index)
        text += entry;
    return text;
}

} // namespace

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleImports_data();
    void workedExampleImports();
    void workedExampleExports_data();
    void workedExampleExports();
    void aCodeThatCannotBeSentIsSkippedByName_data();
    void aCodeThatCannotBeSentIsSkippedByName();
    void roundTrips_data();
    void roundTrips();
    void malformedEntriesAreNamedAndTheRestKept_data();
    void malformedEntriesAreNamedAndTheRestKept();
    void eachSignalNamesTheLineItStartsOn_data();
    void eachSignalNamesTheLineItStartsOn();
    void broadlinkCodesReadAsTheDevicesSendThem_data();
    void broadlinkCodesReadAsTheDevicesSendThem();
    void broadlinkJsonErrorsNameTheCommandAndCountItsSignals_data();
    void broadlinkJsonErrorsNameTheCommandAndCountItsSignals();
    void flipperProtocolsMapToOurs_data();
    void flipperProtocolsMapToOurs();
    void flipperNecExtThatIsPlainNecIsNec();
    void prontoCarriersAtTheEndsReadBack_data();
    void prontoCarriersAtTheEndsReadBack();
    void namesAreMadeUnique();
    void aFirstNameNeverPassesForAnotherFormat_data();
    void aFirstNameNeverPassesForAnotherFormat();
    void oversizedFilesAreBounded();
    void lircdRemoteKindsImport_data();
    void lircdRemoteKindsImport();
    void lircdRefusedRemotesCountEveryCode_data();
    void lircdRefusedRemotesCountEveryCode();
    void lircdLoadsAndSendsOurExport();
    void lircdSendsRemotesAsWeRead_data();
    void lircdSendsRemotesAsWeRead();
};

// Each format's worked example, written by hand from the format's definition, reads as NEC 0x04 0x08: as
// the scancode where the format names the protocol, as timings within the format's rounding otherwise.
void TestFormats::workedExampleImports_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected");

    // Pronto counts carrier periods of 0x6D x 0.241246 us = 26.2958 us (38029 Hz): 342, 171, 21 and 64
    // periods are 8993, 4497, 552 and 1683 us.
    const Durations prontoTimings = necFrame(8993, 4497, 552, 552, 1683);
    // Broadlink's ticks of 30.4535 us: 296, 148, 18 and 55 ticks are 9014, 4507, 548 and 1675 us.
    const Durations broadlinkTimings = necFrame(9014, 4507, 548, 548, 1675);
    // GlobalCache counts periods of the 38 kHz carrier: 342, 171, 21 and 64 are 9000, 4500, 553, 1684 us.
    const Durations sendirTimings = necFrame(9000, 4500, 553, 553, 1684);

    QTest::newRow("irdb") << QByteArray("functionname,protocol,device,subdevice,function\nPower,NEC1,4,-1,8\n") << "irdb"
                          << QStringList{"Power @- nec:0x408"};
    // irdb as people find it: a name with a comma in quotes, an empty name, a subdevice, protocols spelt
    // in lower case or with a parameter of their own, and no header at all.
    QTest::newRow("irdb, its spellings")
        << QByteArray("\"SP-A, FRONT\",nec1,4,-1,8\n,NEC2,4,5,9\nKEY_POWER,Mitsubishi,35,-1,12\n"
                      "Menu,Tivo unit=2,133,48,1\nMute,NEC1-y2,122,-1,26\nAux,Sony20,26,9,70\n#,RC5,5,-1,12\n")
        << "irdb"
        << QStringList{"SP-A, FRONT @- nec:0x408",       " @- necx:0x40509",
                       "KEY_POWER @- mitsubishi:0x230c", "Menu @- tivo:0x2170012",
                       "Mute @- nec1_yamaha:0x1ea146a",  "Aux @- sony20:0x1a0946",
                       "# @- rc5:0x50c"};
    // irdb's numbers are the reference decoder's device, subdevice and function, the fields in the order
    // sent: Sejin's second is its F (the decoder reads this frame back as "Sejin-1-56 1 3 2").
    QTest::newRow("irdb, Sejin's fields in the order sent")
        << QByteArray("Power,Sejin-1-56,1,3,2\n") << "irdb" << QStringList{"Power @- sejin_1_56:0x102030"};
    // A name with a comma: in quotes as irdb writes it, or bare, the fields before the protocol.
    QTest::newRow("irdb, names with a comma")
        << QByteArray("\"Volume,Up\",NEC1,4,-1,8\nVolume,Down,NEC1,4,-1,9\n") << "irdb"
        << QStringList{"Volume,Up @- nec:0x408", "Volume,Down @- nec:0x409"};
    QTest::newRow("flipper parsed") << QByteArray(flipperParsed) << "flipper" << QStringList{"Power @- nec:0x408"};
    QTest::newRow("flipper after a byte-order mark and comment lines")
        << "\xef\xbb\xbf# TV remote\n# power only\n" + QByteArray(flipperParsed) << "flipper"
        << QStringList{"Power @- nec:0x408"};
    QTest::newRow("flipper library, raw")
        << "Filetype: IR library file\nVersion: 1\n#\nname: Power\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata: "
               + necCounts(9000, 4500, 563, 1688, 100000, decimalWord, " ") + "\n"
        << "flipper" << QStringList{rawSummary("Power", 38000, necTimings())};
    QTest::newRow("pronto short form") << QByteArray("Power\n900A 006D 0000 0001 04FB 08F7\n") << "pronto"
                                       << QStringList{"Power @- nec:0x408"};
    // "signal", the name our writers give a signal without one, is base64 for 0xb2 0x28 0x27 0x6a.
    QTest::newRow("pronto, a name line in braces") << QByteArray("Power\n{TV}\n900A 006D 0000 0001 04FB 08F7\n") << "pronto"
                                                << QStringList{"{TV} @- nec:0x408"};
    QTest::newRow("pronto, a name line that is base64") << QByteArray("signal\n900A 006D 0000 0001 04FB 08F7\n") << "pronto"
                                                       << QStringList{"signal @- nec:0x408"};
    QTest::newRow("pronto after a blank line") << QByteArray("\n\nPower\n900A 006D 0000 0001 04FB 08F7\n") << "pronto"
                                               << QStringList{"Power @- nec:0x408"};
    // A blank line ends what a name line names: the line before it is a heading, not the code's name.
    QTest::newRow("pronto, a blank line between a name line and the code")
        << QByteArray("Power\n\n900A 006D 0000 0001 04FB 08F7\n") << "pronto" << QStringList{" @- nec:0x408"};
    QTest::newRow("pronto learned, no name")
        << "0000 006D 0022 0000 " + necCounts(342, 171, 21, 64, 3803, prontoWord, " ") << "pronto"
        << QStringList{rawSummary("", 38029, prontoTimings)};
    QTest::newRow("pronto learned, intro and repeat")
        << "Power: 0000 006D 0011 0011 " + necCounts(342, 171, 21, 64, 3803, prontoWord, " ") << "pronto"
        << QStringList{rawSummary("Power", 38029, prontoTimings)};
    QTest::newRow("lircd pulse distance") << QByteArray(lircdSpaceEncoded) << "lircd"
                                          << QStringList{rawSummary("KEY_POWER", 38000, necTimings())};
    // A remote that names no carrier goes out at lircd's default.
    QTest::newRow("lircd reversed, no carrier") << QByteArray(lircdReversed) << "lircd"
                                                << QStringList{rawSummary("KEY_POWER", 38000, necTimings())};
    // Without a flag for its encoding, lircd sends a remote's bits as SPACE_ENC's.
    QTest::newRow("lircd pulse distance, no flags")
        << lircdWithoutFlags() << "lircd"
        << QStringList{rawSummary("KEY_POWER", 38000, necTimings())};
    QTest::newRow("lircd raw")
        << "begin remote\n name quorvane\n flags RAW_CODES\n frequency 38000\n gap 100000\n begin raw_codes\n"
           "  name Power\n    " + necCounts(9000, 4500, 563, 1688, 0, decimalWord, " ").chopped(2)
               + "\n end raw_codes\nend remote\n"
        << "lircd" << QStringList{rawSummary("Power", 38000, necTimings())};
    QTest::newRow("broadlink") << "Power: " + broadlinkBytes().toBase64() + "\n" << "broadlink"
                               << QStringList{rawSummary("Power", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, unnamed, padded")
        << (broadlinkBytes() + QByteArray(18, '\0')).toBase64() << "broadlink"
        << QStringList{rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, learned: the last gap in the end's place, zeros to 16 bytes")
        << broadlinkLearned().toBase64() << "broadlink" << QStringList{rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, no end, on the file's only line")
        << broadlinkCode(broadlinkFrameTicks() + broadlinkGap).toBase64() + "\n" << "broadlink"
        << QStringList{rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, no end, base64 without its padding")
        << "Power: " + broadlinkCode(broadlinkFrameTicks() + broadlinkGap).toBase64(QByteArray::OmitTrailingEquals) << "broadlink"
        << QStringList{rawSummary("Power", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, the end behind the length, padded")
        << paddedTo16(broadlinkCode(broadlinkFrameTicks() + broadlinkGap + broadlinkEnd, broadlinkFrameTicks().size() + 3)).toBase64()
        << "broadlink" << QStringList{rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, a length one byte short of the end")
        << broadlinkCode(broadlinkFrameTicks() + broadlinkGap + broadlinkEnd, broadlinkFrameTicks().size() + 4).toBase64()
        << "broadlink" << QStringList{rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, names with blanks and colons")
        << "Power on: " + broadlinkBytes().toBase64() + "\nInput: HDMI 1 :  " + broadlinkLearned().toBase64() + "\n" << "broadlink"
        << QStringList{rawSummary("Power on", std::nullopt, broadlinkTimings), rawSummary("Input: HDMI 1", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink, hexadecimal in either case")
        << "Power: " + broadlinkBytes().toHex() + "\n" + broadlinkLearned().toHex().toUpper() + "\n" << "broadlink"
        << QStringList{rawSummary("Power", std::nullopt, broadlinkTimings), rawSummary("", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink json, SmartIR's climate commands by mode, fan speed and temperature")
        << smartIrFile("Base64", "Broadlink",
                       "    \"off\": \"" + broadlinkBytes().toBase64() + "\",\n"
                       "    \"cool\": {\n"
                       "      \"auto\": {\"24\": \"" + broadlinkBytes().toBase64() + "\", \"25\": \"" + broadlinkLearned().toBase64() + "\"},\n"
                       "      \"high\": {\"30\": \"" + broadlinkBytes().toHex() + "\"}\n"
                       "    }")
        << "broadlink"
        << QStringList{rawSummary("off", std::nullopt, broadlinkTimings), rawSummary("cool / auto / 24", std::nullopt, broadlinkTimings),
                       rawSummary("cool / auto / 25", std::nullopt, broadlinkTimings),
                       rawSummary("cool / high / 30", std::nullopt, broadlinkTimings)};
    // Home Assistant's Broadlink integration keeps what it learned by device and command; a list is sent
    // code after code.
    QTest::newRow("broadlink json, Home Assistant's learned codes")
        << "\xef\xbb\xbf{\"version\": 1, \"minor_version\": 1, \"key\": \"broadlink_remote_34ea34000000_codes\",\r\n"
           " \"data\": {\"tv\": {\"power\": \"" + broadlinkBytes().toBase64() + "\",\r\n"
           "  \"hdmi 1\": [\"" + broadlinkBytes().toBase64() + "\", \"" + broadlinkLearned().toBase64() + "\"]}}}\r\n"
        << "broadlink"
        << QStringList{rawSummary("tv / power", std::nullopt, broadlinkTimings), rawSummary("tv / hdmi 1 / 1", std::nullopt, broadlinkTimings),
                       rawSummary("tv / hdmi 1 / 2", std::nullopt, broadlinkTimings)};
    QTest::newRow("broadlink json, Pronto") << smartIrFile("Pronto", "Broadlink", "    \"power\": \"900A 006D 0000 0001 04FB 08F7\"")
                                            << "broadlink" << QStringList{"power @- nec:0x408"};
    // A name escaped as JSON writes what is beyond ASCII: a letter, and an emoji as a surrogate pair.
    QTest::newRow("broadlink json, a name of escaped characters")
        << smartIrFile("Pronto", "Broadlink", "    \"\\u00e9t\\u00e9 \\ud83d\\udd25\": \"900A 006D 0000 0001 04FB 08F7\"")
        << "broadlink" << QStringList{QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xf0\x9f\x94\xa5 @- nec:0x408")};
    // ESPHome's list and LOOKin's words; two spaces in a row are one space, as they are sent.
    QByteArrayList esphome;
    for (std::size_t at = 0; at < necTimings().size(); ++at) {
        if (at == 1)
            esphome << "-2000" << "-2500";
        else
            esphome << (at % 2 ? "-" : "") + QByteArray::number(necTimings()[at]);
    }
    QTest::newRow("broadlink json, Raw: signed microseconds")
        << smartIrFile("Raw", "ESPHome", "    \"power\": \"[" + esphome.join(", ") + ", -100000]\",\n"
                       "    \"on\": \"" + signedLine(necTimings()) + " -4170 -45000\"")
        << "broadlink" << QStringList{rawSummary("power", std::nullopt, necTimings()), rawSummary("on", std::nullopt, necTimings())};
    QTest::newRow("sendir") << "Power\nsendir,1:1,1,38000,1,1," + necCounts(342, 171, 21, 64, 3800, decimalWord, ",") + "\n"
                            << "sendir" << QStringList{rawSummary("Power", 38000, sendirTimings)};
    QTest::newRow("sendir, a name line that is base64")
        << "signal\nsendir,1:1,1,38000,1,1," + necCounts(342, 171, 21, 64, 3800, decimalWord, ",") + "\n"
        << "sendir" << QStringList{rawSummary("signal", 38000, sendirTimings)};
    QTest::newRow("mode2") << "carrier 38000\n" + pulseSpaceLines(necTimings()) << "mode2"
                           << QStringList{rawSummary("", 38000, necTimings())};
    QTest::newRow("ir-ctl") << "# recorded\ncarrier 38000\n" + signedLine(necTimings()) + " -100000\n" << "mode2"
                            << QStringList{rawSummary("", 38000, necTimings())};
    // ir-ctl's own files may name a frame by its scancode, as a button file does.
    QTest::newRow("ir-ctl, a scancode line") << QByteArray("scancode nec:0x408\n") << "mode2"
                                             << QStringList{rawSummary("", 38000, necTimings())};
    // A recording that begins in the silence before the key: that space is no part of the signal.
    QTest::newRow("mode2, a space before the first pulse")
        << "space 50000\n" + pulseSpaceLines(necTimings()) << "mode2" << QStringList{rawSummary("", std::nullopt, necTimings())};
    QTest::newRow("ir-ctl, a space before the first pulse")
        << "-50000 " + signedLine(necTimings()) + "\n" << "mode2" << QStringList{rawSummary("", std::nullopt, necTimings())};

    // Several values on a code's line: one press sends the first and then, as its one repeat, NEC's
    // repeat code, where the remote has one, in place of the second; the third is never sent. CONST_LENGTH:
    // the gap makes the frame and the silence behind it last `gap` together.
    QTest::newRow("lircd, CONST_LENGTH, three codes on a line")
        << lircdThreeValues() << "lircd" << QStringList{rawSummary("KEY_POWER", 38000, necPressAndRepeat())};
    // min_repeat: a press sends that many repeats, each filling its 108 ms too.
    Durations twoRepeats = necPressAndRepeat();
    twoRepeats.insert(twoRepeats.end(), {108000 - (9000 + 2250 + 563), 9000, 2250, 563});
    QTest::newRow("lircd, CONST_LENGTH, min_repeat 2")
        << lircdTwoRepeats() << "lircd" << QStringList{rawSummary("KEY_POWER", 38000, twoRepeats)};
}

void TestFormats::workedExampleImports()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, format);
    QFETCH(QStringList, expected);

    const auto detected = sampler::formats::detectFormat(text.toStdString());
    QVERIFY(detected);
    QCOMPARE(QString::fromLatin1(sampler::formats::formatName(*detected)), format);
    const Imported imported = sampler::formats::importSignals(text.toStdString(), "example");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(summaries(imported.entries), expected);
    for (const Entry &entry : imported.entries) {
        QCOMPARE(entry.file, std::string("example"));
        if (const auto *signal = std::get_if<sampler::Signal>(&entry.content))
            QCOMPARE(sampler::decode(signal->durations)->scancode, (Scancode{"nec", 0x408}));
    }
}

// The worked example written by each format, byte for byte: as its protocol where the format has one,
// and as timings (from the scancode, or recorded).
void TestFormats::workedExampleExports_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray flipperRaw = "Filetype: IR signals file\nVersion: 1\n# \nname: Power\ntype: raw\nfrequency: 38000\n"
                                  "duty_cycle: 0.330000\ndata: "
                                + necCounts(9000, 4500, 563, 1688, 0, decimalWord, " ").chopped(2) + "\n";
    QTest::newRow("flipper parsed") << "flipper" << false << QByteArray(flipperParsed);
    QTest::newRow("flipper raw") << "flipper" << true << flipperRaw;
    QTest::newRow("pronto short form") << "pronto" << false << QByteArray("Power\n900A 006D 0000 0001 04FB 08F7\n");
    QTest::newRow("pronto learned") << "pronto" << true
                                    << "Power\n0000 006D 0022 0000 " + necCounts(342, 171, 21, 64, 3803, prontoWord, " ") + "\n";

    // lircd: one raw remote, eight values to a line.
    QByteArrayList values = necCounts(9000, 4500, 563, 1688, 0, decimalWord, " ").chopped(2).split(' ');
    QByteArray rawLines;
    for (qsizetype at = 0; at < values.size(); at += 8)
        rawLines += "      " + values.mid(at, 8).join(' ') + "\n";
    const QByteArray lircd = "begin remote\n  name  quorvane\n  flags RAW_CODES\n  eps 30\n  aeps 100\n  frequency 38000\n"
                             "  gap 100000\n  begin raw_codes\n    name Power\n"
                           + rawLines + "  end raw_codes\nend remote\n";
    QTest::newRow("lircd from a scancode") << "lircd" << false << lircd;
    QTest::newRow("lircd recorded") << "lircd" << true << lircd;
    QTest::newRow("broadlink") << "broadlink" << false << "Power: " + broadlinkBytes().toBase64() + "\n";
    QTest::newRow("sendir") << "sendir" << true
                            << "Power\nsendir,1:1,1,38000,1,1," + necCounts(342, 171, 21, 64, 3800, decimalWord, ",") + "\n";
}

void TestFormats::workedExampleExports()
{
    QFETCH(QString, format);
    QFETCH(bool, recorded);
    QFETCH(QByteArray, expected);

    const Entry entry = recorded ? raw("Power", necTimings(), 38000) : named("Power", {"nec", 0x408});
    const auto exported = sampler::formats::exportSignals(*sampler::formats::exportFormat(format.toStdString()),
                                                          std::vector{entry});
    QVERIFY(exported.skipped.empty());
    QCOMPARE(QByteArray::fromStdString(exported.text), expected);
}

// import(export(signals)) gives the signals back: scancodes as scancodes where the format has their
// protocol and as timings that decode to them otherwise, timings within the format's rounding, names made
// unique, carriers within the format's rounding (none for Broadlink, which sends its own).
// A button whose code does not fit its protocol is named and left out; the others are written as ever.
void TestFormats::aCodeThatCannotBeSentIsSkippedByName_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"flipper", "pronto", "lircd", "broadlink", "sendir"})
        QTest::newRow(format) << format;
}

void TestFormats::aCodeThatCannotBeSentIsSkippedByName()
{
    QFETCH(QString, format);
    const Format chosen = *sampler::formats::exportFormat(format.toStdString());
    const std::vector<Entry> entries{named("Power", {"nec", 0x408}), named("Odd", {"nec", 0x1ffff})};
    const auto exported = sampler::formats::exportSignals(chosen, entries);
    QCOMPARE(exported.skipped.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(exported.skipped[0].message), "\"Odd\": nec:0x1ffff cannot be sent");
    QCOMPARE(exported.text, sampler::formats::exportSignals(chosen, std::span(entries).first(1)).text);
}

void TestFormats::roundTrips_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("keptAsScancodes");
    QTest::addColumn<QString>("rounding"); // of the timings: none, to carrier periods, to Broadlink's ticks

    QTest::newRow("flipper") << "flipper"
                             << QStringList{"Power", "Power_2", "Vol up", "Mute", "One", "RC5X", "RC6", "Sony", "Sony 15", "Sony 20"}
                             << "none";
    QTest::newRow("pronto") << "pronto" << QStringList{"Power", "Power_2", "One", "RC5X", "RC6"} << "periods";
    QTest::newRow("lircd") << "lircd" << QStringList{} << "none";
    QTest::newRow("broadlink") << "broadlink" << QStringList{} << "ticks";
    QTest::newRow("sendir") << "sendir" << QStringList{} << "periods";
}

void TestFormats::roundTrips()
{
    QFETCH(QString, format);
    QFETCH(QStringList, keptAsScancodes);
    QFETCH(QString, rounding);

    const std::vector<Entry> entries{
        // A byte-order mark for a name, at the start of a file, where a reader skips it.
        raw("\xef\xbb\xbf", {300, 300, 300}, 38000),
        named("Power", {"nec", 0x408}),
        named("Power", {"necx", 0x12340a}),
        named("Vol up", {"nec32", 0x12345678}),
        named("Mute", {"samsung32", 0x702}),
        named("Two addresses", {"samsung32", 0x70802}),
        named("One", {"rc5", 0x1401}),
        named("RC5X", {"rc5", 0x1f47}),
        named("RC6", {"rc6_0", 0x040c}),
        named("Sony", {"sony12", 0x10015}),
        named("Sony 15", {"sony15", 0x970012}),
        named("Sony 20", {"sony20", 0x1a0e15}),
        named("JVC", {"jvc", 0x0304}),
        raw("Recorded", {2400, 600, 1200, 600, 600, 600, 1200}, 36000),
        raw("No carrier", {9000, 4500, 560}, std::nullopt),
        raw("#hash", {300, 300, 300}, 455000),
    };
    // A Flipper name is the rest of its line, blanks and all; the other formats' are one word.
    const QStringList names = format == "flipper"
                                  ? QStringList{"\xef\xbb\xbf", "Power", "Power_2", "Vol up", "Mute", "Two addresses", "One",
                                                "RC5X", "RC6", "Sony", "Sony 15", "Sony 20", "JVC", "Recorded", "No carrier", "#hash"}
                                  : QStringList{"_", "Power", "Power_2", "Vol_up", "Mute", "Two_addresses", "One", "RC5X",
                                                "RC6", "Sony", "Sony_15", "Sony_20", "JVC", "Recorded", "No_carrier", "_hash"};
    const Format chosen = *sampler::formats::exportFormat(format.toStdString());
    const auto exported = sampler::formats::exportSignals(chosen, entries);
    QVERIFY(exported.skipped.empty());
    QCOMPARE(sampler::formats::detectFormat(exported.text), chosen);
    const Imported imported = sampler::formats::importSignals(exported.text, "exported");
    QCOMPARE(errorLines(imported), QStringList());

    // lircd.conf holds a remote for each carrier, so the order may change; the names say which is which.
    std::map<QString, const Entry *> byName;
    for (const Entry &entry : imported.entries)
        byName[QString::fromStdString(entry.name)] = &entry;
    QCOMPARE(byName.size(), entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const QString &name = names[int(index)];
        QVERIFY2(byName.contains(name), qPrintable(name));
        const Entry &sent = entries[index];
        const Entry &back = *byName[name];
        const std::uint32_t carrier = sampler::formats::carrierOf(sent);
        if (keptAsScancodes.contains(name)) {
            QCOMPARE(back.content, sent.content);
            QCOMPARE(carrierIn(back), std::nullopt);
            continue;
        }
        const Durations &timings = durationsOf(back);
        const Durations expected = *sampler::formats::timingsOf(sent);
        QCOMPARE(timings.size(), expected.size());
        const double allowed = rounding == "periods" ? 0.5e6 / carrier + 1 : rounding == "ticks" ? 8192.0 / 269 / 2 + 1 : 0;
        for (std::size_t at = 0; at < timings.size(); ++at)
            QVERIFY2(std::abs(double(timings[at]) - expected[at]) <= allowed,
                     qPrintable(QStringLiteral("%1 value %2: %3 for %4").arg(name).arg(at).arg(timings[at]).arg(expected[at])));
        if (const auto *scancode = std::get_if<Scancode>(&sent.content))
            QCOMPARE(sampler::decode(timings)->scancode, *scancode);
        if (format == "broadlink") {
            QCOMPARE(carrierIn(back), std::nullopt);
        } else {
            // Pronto's frequency word rounds the carrier's period to 0.241246 us.
            const double carrierAllowed = format == "pronto" ? carrier * (carrier * 0.241246 / 2e6) + 1 : 0;
            const std::optional<std::uint32_t> backCarrier = carrierIn(back);
            QVERIFY(backCarrier);
            QVERIFY2(std::abs(double(*backCarrier) - carrier) <= carrierAllowed,
                     qPrintable(QStringLiteral("%1: %2 Hz for %3").arg(name).arg(*backCarrier).arg(carrier)));
        }
    }
}

// Each bad entry is named with its line; the good entries around it are all read.
void TestFormats::malformedEntriesAreNamedAndTheRestKept_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("kept");

    const QByteArray flipperHead = "Filetype: IR signals file\nVersion: 1\n";
    const QByteArray flipperGood = "#\nname: Good\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n";
    QTest::newRow("flipper: raw data cut short")
        << flipperHead + "name: Cut\ntype: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata: 9000 4500 56" + "x\n" + flipperGood
        << QStringList{"f line 3: \"Cut\": data: \"56x\" is not a number"} << 1;
    QTest::newRow("irdb: what cannot be played is named, the rest imported")
        << QByteArray("functionname,protocol,device,subdevice,function\nPower,NEC1,4,-1,8\nOdd,Barco,1,-1,2\n"
                      "Wide,NEC1,4,-1,256\nShort,Denon-K,4.1,945\nHalf,Sony20,26,-1,70\nTyped,RC5,x,-1,1\n"
                      "Yamaha,NEC1-y4,122,-1,26\n")
        << QStringList{"f line 3: no protocol called \"Barco\"",
                       "f line 4: NEC1: F=256 is out of its range 0..255 (it takes D=0..255 F=0..255)",
                       "f line 5: 4 fields: expected functionname,protocol,device,subdevice,function",
                       "f line 6: Sony20: no value for parameter S (it takes D=0..31 S=0..255 F=0..127)",
                       "f line 7: D \"x\" is not a number",
                       "f line 8: NEC1-Yamaha: Y=4 is out of its range 1..3 (it takes D=0..255 [S=0..255] F=0..255 Y=1..3)"}
        << 1;
    QTest::newRow("flipper: protocol we cannot send")
        << flipperHead + flipperGood + "name: Tv\ntype: parsed\nprotocol: NEC48\naddress: 0F 00 00 00\ncommand: 54 00 00 00\n"
        << QStringList{"f line 9: \"Tv\": protocol \"NEC48\" cannot be sent here"} << 1;
    QTest::newRow("flipper: address of three bytes")
        << flipperHead + "name: Short\ntype: parsed\nprotocol: NEC\naddress: 04 00 00\ncommand: 08 00 00 00\n" + flipperGood
        << QStringList{"f line 3: \"Short\": address \"04 00 00\" on line 6 is not 4 hexadecimal bytes, such as 08 00 00 00"}
        << 1;
    QTest::newRow("flipper: a command that is no bytes, named by its key and line")
        << flipperHead + "name: Power\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: zz\n" + flipperGood
        << QStringList{"f line 3: \"Power\": command \"zz\" on line 7 is not 4 hexadecimal bytes, such as 08 00 00 00"} << 1;
    QTest::newRow("flipper: no command")
        << flipperHead + "name: Power\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n" + flipperGood
        << QStringList{"f line 3: \"Power\": a parsed entry needs a line \"command: \" with 4 hexadecimal bytes"} << 1;
    QTest::newRow("flipper: no protocol")
        << flipperHead + "name: Power\ntype: parsed\naddress: 04 00 00 00\ncommand: 08 00 00 00\n" + flipperGood
        << QStringList{"f line 3: \"Power\": a parsed entry needs a line \"protocol: \""} << 1;
    QTest::newRow("flipper: address too large for NEC")
        << flipperHead + "name: Wide\ntype: parsed\nprotocol: NEC\naddress: 04 01 00 00\ncommand: 08 00 00 00\n" + flipperGood
        << QStringList{"f line 3: \"Wide\": address or command too large for NEC"} << 1;
    QTest::newRow("flipper: raw without frequency")
        << flipperHead + "name: Raw\ntype: raw\ndata: 9000 4500 560\n" + flipperGood
        << QStringList{"f line 3: \"Raw\": a raw entry needs a frequency from 1 to 1000000 Hz"} << 1;
    QTest::newRow("flipper: unknown type")
        << flipperHead + "name: Odd\ntype: bits\n" + flipperGood
        << QStringList{"f line 3: \"Odd\": type \"bits\" is neither parsed nor raw"} << 1;
    QTest::newRow("flipper: no version at all")
        << "Filetype: IR signals file\n" + flipperGood << QStringList{"f line 1: no \"Version: 1\" line; the file is not read"} << 0;
    QTest::newRow("flipper: a second version")
        << "Filetype: IR signals file\nVersion: 2\n" + flipperGood << QStringList{"f line 2: version 2 is not 1"} << 0;
    QTest::newRow("flipper: 200 signals") << flipperHead + repeated(flipperGood, 200) << QStringList{} << 200;

    const QByteArray pronto = "Good\n900A 006D 0000 0001 04FB 08F7\n";
    QTest::newRow("pronto: counts that do not match")
        << "Cut\n0000 006D 0002 0000 0156 00AB 0015\n" + pronto
        << QStringList{"f line 2: 7 words, but the counts 0002 and 0000 call for 8"} << 1;
    QTest::newRow("pronto: truncated header") << "0000 006D\n" + pronto
                                              << QStringList{"f line 1: a Pronto code needs at least 4 words, this has 2"} << 1;
    QTest::newRow("pronto: complement wrong") << "900A 006D 0000 0001 04FB 08F6\n" + pronto
        << QStringList{"f line 1: NEC command 08F6: the second byte is not the first one's complement"} << 1;
    QTest::newRow("pronto: a word that is not hexadecimal") << "0000 006D 0001 0000 0156 00XB\n" + pronto
        << QStringList{"f line 1: \"00XB\" is not a word of 4 hexadecimal digits"} << 1;
    QTest::newRow("pronto: unknown form") << pronto + "7000 006D 0000 0001 0001 0002\n"
                                          << QStringList{"f line 3: the values of short form 7000 are out of range"} << 1;
    QTest::newRow("pronto: a carrier above 1 MHz") << pronto + "0000 0001 0001 0000 0156 00AB\n"
        << QStringList{"f line 3: frequency word 0001 is no carrier from 1 to 1000000 Hz"} << 1;
    QTest::newRow("pronto: a zero count") << "0000 006D 0001 0000 0000 0010\n" + pronto
        << QStringList{"f line 1: a duration of 0 us is outside 1 to 16777215"} << 1;

    const QByteArray lircdGood = "begin remote\n name good\n flags RAW_CODES\n begin raw_codes\n  name A\n  900 450 560\n"
                                 " end raw_codes\nend remote\n";
    QTest::newRow("lircd: a remote never closed")
        << lircdGood + "begin remote\n name open\n flags RAW_CODES\n begin raw_codes\n  name B\n  900 450 560\n"
        << QStringList{"f line 9: remote \"open\" is never closed by \"end remote\""} << 1;
    QTest::newRow("lircd: a remote that a new one cuts short")
        << "begin remote\n name open\n flags RAW_CODES\n" + lircdGood
        << QStringList{"f line 1: remote \"open\" is never closed by \"end remote\""} << 1;
    const QByteArray lircdTimings = " one 560 1690\n zero 560 560\n ptrail 560\n";
    const auto lircdCodes = [&](const QByteArray &parameters) {
        return "begin remote\n name r\n" + parameters + " begin codes\n  KEY_1 0x11\n end codes\nend remote\n" + lircdGood;
    };
    // GOLDSTAR was LIRC's once; lircd no longer loads a file that names it.
    QTest::newRow("lircd: unknown flags") << lircdCodes(" bits 8\n flags GOLDSTAR|CONST_LENGTH\n" + lircdTimings)
                                          << QStringList{"f line 1: remote \"r\": flag GOLDSTAR is none of LIRC's"} << 1;
    QTest::newRow("lircd: two encodings") << lircdCodes(" bits 8\n flags RC5|SPACE_ENC\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": flags RC5 and SPACE_ENC are two encodings"} << 1;
    QTest::newRow("lircd: an encoding lircd does not send") << lircdCodes(" bits 8\n flags GRUNDIG\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": LIRC receives GRUNDIG remotes but does not send them"} << 1;
    // As a driver that decodes by itself writes its remotes (devinput, irman): numbers, no timings.
    QTest::newRow("lircd: a driver's own remote")
        << lircdCodes(" bits 16\n eps 30\n aeps 100\n pre_data_bits 16\n pre_data 0x8001\n gap 132799\n")
        << QStringList{"f line 1: remote \"r\": a driver's own remote: its codes carry no timings"} << 1;
    QTest::newRow("lircd: a driver's own remote, its timings 0")
        << lircdCodes(" bits 64\n driver irman\n one 0 0\n zero 0 0\n gap 150000\n")
        << QStringList{"f line 1: remote \"r\": a driver's own remote: its codes carry no timings"} << 1;
    QTest::newRow("lircd: codes in a raw remote") << lircdCodes(" bits 8\n flags RAW_CODES\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": codes in a remote of RAW_CODES"} << 1;
    QTest::newRow("lircd: RCMM with an odd number of bits")
        << lircdCodes(" bits 7\n flags RCMM\n" + lircdTimings + " two 560 2000\n three 560 2500\n")
        << QStringList{"f line 1: remote \"r\": RCMM sends bits in pairs: pre_data_bits, bits and post_data_bits must be even"}
        << 1;
    QTest::newRow("lircd: RCMM without three") << lircdCodes(" bits 8\n flags RCMM\n" + lircdTimings + " two 560 2000\n")
        << QStringList{"f line 1: remote \"r\": an RCMM remote needs two and three"} << 1;
    QTest::newRow("lircd: XMP in bits other than fours")
        << lircdCodes(" bits 8\n pre_data_bits 2\n pre_data 0x1\n flags XMP\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": XMP sends bits in fours: pre_data_bits, bits and post_data_bits must be "
                       "multiples of 4"}
        << 1;
    QTest::newRow("lircd: toggle_bit past the frame") << lircdCodes(" bits 8\n flags RC5\n toggle_bit 9\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": toggle_bit 9 is past the frame's 8 bits"} << 1;
    QTest::newRow("lircd: a mask past 64 bits")
        << lircdCodes(" bits 8\n pre_data_bits 64\n flags RC6\n rc6_mask 0x1\n" + lircdTimings)
        << QStringList{"f line 1: remote \"r\": masks over a frame of 72 bits, more than LIRC's 64"} << 1;
    const auto rawCodes = [](std::size_t count) {
        QByteArray remote = "begin remote\n name big\n flags RAW_CODES\n begin raw_codes\n";
        for (std::size_t index = 0; index < count; ++index)
            remote += "  name K" + QByteArray::number(qulonglong(index)) + "\n  900 450 560\n";
        return remote + " end raw_codes\nend remote\n";
    };
    QTest::newRow("lircd: as many raw codes as a file may give")
        << rawCodes(sampler::formats::maxSignals) << QStringList{} << int(sampler::formats::maxSignals);
    QTest::newRow("lircd: one raw code more than a file may give")
        << rawCodes(sampler::formats::maxSignals + 1)
        << QStringList{"f line 1: remote \"big\": more than 100000 codes; the last 1 not read"}
        << int(sampler::formats::maxSignals);
    QTest::newRow("lircd: a bad raw value")
        << QByteArray("begin remote\n name r\n flags RAW_CODES\n begin raw_codes\n  name X\n  900 4x0 560\n  name Y\n"
                      "  900 450 560\n end raw_codes\nend remote\n")
        << QStringList{"f line 6: \"X\": \"4x0\" is not a number"} << 1;
    QTest::newRow("lircd: a code wider than its bits")
        << QByteArray("begin remote\n name s\n bits 8\n flags SPACE_ENC\n one 560 1690\n zero 560 560\n ptrail 560\n"
                      " begin codes\n  KEY_A 0x1FF\n  KEY_B 0xFF\n end codes\nend remote\n")
        << QStringList{"f line 9: \"KEY_A\": the code has more than 8 bits"} << 1;
    QTest::newRow("lircd: space encoding without one")
        << "begin remote\n name s\n bits 8\n flags SPACE_ENC\n zero 560 560\n begin codes\n  KEY_A 0x1\n end codes\n"
           "end remote\n" + lircdGood
        << QStringList{"f line 1: remote \"s\": a remote of codes needs one and zero"} << 1;

    const QByteArray broadlink = "Good: " + broadlinkBytes().toBase64() + "\n";
    QByteArray lyingLength = broadlinkBytes();
    lyingLength[2] = char(lyingLength[2] + 4);
    QTest::newRow("broadlink: bad base64") << broadlink + "Bad: Jg!AAAA=\n" << QStringList{"f line 2: not base64"} << 1;
    QTest::newRow("broadlink: a length that runs past the code") << "Long: " + lyingLength.toBase64() + "\n" + broadlink
        << QStringList{"f line 1: the length 78 runs past the code (74 bytes follow the header)"} << 1;
    QTest::newRow("broadlink: truncated code") << broadlink + "Cut: " + broadlinkBytes().left(40).toBase64() + "\n"
        << QStringList{"f line 2: the length 74 runs past the code (36 bytes follow the header)"} << 1;
    QTest::newRow("broadlink: too short for a header") << broadlink + "Cut: JgA=\n"
        << QStringList{"f line 2: too short for a Broadlink code (2 bytes)"} << 1;
    QTest::newRow("broadlink: radio, not infrared") << broadlink + "Rf: " + QByteArray("\xb2\x00\x02\x00\x0d\x05", 6).toBase64()
        << QStringList{"f line 2: a radio code for 433 MHz, not infrared"} << 1;
    QTest::newRow("broadlink: radio at 315 MHz, in hexadecimal") << broadlink + "Rf 315: d7000300102010\n"
        << QStringList{"f line 2: a radio code for 315 MHz, not infrared"} << 1;
    QTest::newRow("broadlink: a type of no kind we know") << broadlink + "Odd: " + QByteArray("\x78\x0b\x03\x00\x10\x20\x10", 7).toBase64()
        << QStringList{"f line 2: not an infrared code (type 78)"} << 1;
    // A device's code: 0x0d 0x05 at the length's end is its end, which no two-byte value may run into.
    QTest::newRow("broadlink: a two-byte value cut by the end")
        << broadlink + "Cut: " + QByteArray("\x26\x00\x05\x00\x10\x00\x01\x0d\x05", 9).toBase64()
        << QStringList{"f line 2: a two-byte duration cut short at byte 5"} << 1;
    QTest::newRow("broadlink: a two-byte value cut by the text's end")
        << broadlink + "Cut: " + QByteArray("\x26\x00\x03\x00\x10\x00\x01", 7).toBase64()
        << QStringList{"f line 2: a two-byte duration cut short at byte 5"} << 1;
    QTest::newRow("broadlink: a duration of 0")
        << broadlink + "Zero: " + QByteArray("\x26\x00\x06\x00\x10\x00\x00\x00\x0d\x05", 10).toBase64()
        << QStringList{"f line 2: a duration of 0 at byte 5"} << 1;

    const QByteArray sendir = "Good\nsendir,1:1,1,38000,1,1,342,171,21,21,21,3800\n";
    QTest::newRow("sendir: odd number of times") << "sendir,1:1,1,38000,1,1,342,171,21\n" + sendir
                                                 << QStringList{"f line 1: 3 on and off times: they come in pairs"} << 1;
    QTest::newRow("sendir: bad frequency") << sendir + "sendir,1:1,1,38k,1,1,342,171\n"
                                           << QStringList{"f line 3: frequency \"38k\" is not from 1 to 1000000 Hz"} << 1;
    QTest::newRow("sendir: truncated") << sendir + "sendir,1:1,1,38000,1\n"
                                       << QStringList{"f line 3: a sendir line needs at least 8 fields, this has 5"} << 1;

    QTest::newRow("mode2: a line that is none of them")
        << QByteArray("pulse 900\nspace 450\npulse 560\n\npulse 900\nspace abc\npulse 560\n\n+900 -450 +560\n")
        << QStringList{"f line 6: space takes a number of microseconds from 1 to 16777215, not \"abc\""} << 2;
    // As LIRC's mode2 writes what it receives when run as root: a note first, each signal ended by a timeout.
    QTest::newRow("mode2: a note before the signals, which timeouts end")
        << QByteArray("Warning: Running as root.\npulse 900\nspace 450\npulse 560\ntimeout 125000\npulse 900\nspace 450\n"
                      "pulse 560\ntimeout 125000\n")
        << QStringList{"f line 1: \"Warning: Running as root.\" is none of carrier, duty_cycle, pulse, space, "
                       "timeout, scancode, code, +N -N values, # or // comments"}
        << 2;

    QTest::newRow("another tool's file in Flipper's style")
        << QByteArray("Filetype: Bruce IR File\r\nVersion: 1\r\n#\r\n") + flipperGood
        << QStringList{"f line 1: \"Filetype: Bruce IR File\" is another tool's file, not Flipper's IR signals or "
                       "library file: not a format we read"}
        << 0;
    // Words of four hexadecimal digits whose counts do not make a Pronto code: another tool's table.
    QTest::newRow("a table of hexadecimal words is no Pronto file")
        << QByteArray("0000 0010 0020 0030 0040 0050\n0060 0070 0080 0090 00A0 00B0\n")
        << QStringList{"f line 1: not a file of a format we read (Flipper .ir, Pronto hex, lircd.conf, Broadlink, "
                       "GlobalCache sendir, irdb CSV, ir-ctl or mode2 text)"}
        << 0;
    QTest::newRow("no known format") << QByteArray("hello\nworld\n")
        << QStringList{"f line 1: not a file of a format we read (Flipper .ir, Pronto hex, lircd.conf, Broadlink, "
                       "GlobalCache sendir, irdb CSV, ir-ctl or mode2 text)"}
        << 0;
}

void TestFormats::malformedEntriesAreNamedAndTheRestKept()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, errors);
    QFETCH(int, kept);

    const Imported imported = sampler::formats::importSignals(text.toStdString(), "f");
    QCOMPARE(errorLines(imported), errors);
    QCOMPARE(int(imported.entries.size()), kept);
}

// Where each signal starts, as import --list and the button's first line say it: a note, a comment or a
// blank line before it is no part of it.
void TestFormats::eachSignalNamesTheLineItStartsOn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("mode2, timeouts between")
        << QByteArray("Warning: Running as root.\npulse 900\nspace 450\npulse 560\ntimeout 125000\n# next\npulse 900\n"
                      "space 450\npulse 560\ntimeout 125000\n")
        << QList<int>{2, 7};
    QTest::newRow("ir-ctl, blank lines between") << QByteArray("\n+900 -450 +560\n\n\ncarrier 38000\n+900 -450 +560\n")
                                                 << QList<int>{2, 5};
    QTest::newRow("irdb") << QByteArray("functionname,protocol,device,subdevice,function\nPower,NEC1,4,-1,8\n"
                                        "Mute,NEC1,4,-1,9\n")
                          << QList<int>{2, 3};
}

void TestFormats::eachSignalNamesTheLineItStartsOn()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, lines);
    const Imported imported = sampler::formats::importSignals(text.toStdString(), "f");
    QList<int> found;
    for (const Entry &entry : imported.entries)
        found << int(entry.line);
    QCOMPARE(found, lines);
}

// Broadlink codes as devices learn them and converters write them, read as python-broadlink reads them and
// a device sends them: up to the end 0x0d 0x05 wherever it stands from the length's last two bytes on,
// else up to the length; 16, 32, 13, 5, 6, 18, 74, 296, 1303 and 3333 ticks of 8192/269 us are 487, 975,
// 396, 152, 183, 548, 2254, 9014, 39681 and 101502 us.
void TestFormats::broadlinkCodesReadAsTheDevicesSendThem_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("timings");

    QTest::newRow("the end at the length's end") << QByteArray("\x26\x00\x05\x00\x10\x20\x10\x0d\x05", 9) << "487 975 487";
    QTest::newRow("no end") << QByteArray("\x26\x00\x03\x00\x10\x20\x10", 7) << "487 975 487";
    QTest::newRow("no end, zeros behind the length") << QByteArray("\x26\x00\x03\x00\x10\x20\x10\x00\x00\x00", 10) << "487 975 487";
    QTest::newRow("a learned code's last gap between its copies")
        << QByteArray("\x26\x01\x06\x00\x10\x20\x10\x00\x0d\x05", 10) << "487 975 487 101502 487 975 487";
    QTest::newRow("0x0d 0x05 before the length's end: two durations")
        << QByteArray("\x26\x00\x07\x00\x10\x0d\x05\x10\x20\x0d\x05", 11) << "487 396 152 487 975";
    QTest::newRow("0x0d, then a byte other than 0x05: durations of a code without end")
        << QByteArray("\x26\x00\x05\x00\x10\x20\x10\x0d\x06", 9) << "487 975 487 396 183";
    QTest::newRow("a length short of the values that follow it")
        << QByteArray("\x26\x00\x06\x00\x10\x20\x10\x00\x05\x17\x00\x01\x28\x4a\x12\x00\x0d\x05", 18)
        << "487 975 487 39681 9014 2254 548";
    QTest::newRow("a length that ends after a two-byte value's 0x00")
        << QByteArray("\x26\x00\x04\x00\x10\x20\x10\x00\x0d\x05\x00\x00", 12) << "487 975 487";
    QTest::newRow("a length that ends inside a two-byte value")
        << QByteArray("\x26\x00\x04\x00\x10\x20\x10\x00\x01\x28\x12\x0d\x05", 13) << "487 975 487 9014 548";
    QTest::newRow("what follows the end is no part of the code")
        << QByteArray("\x26\x00\x06\x00\x10\x20\x10\x00\x0d\x05\x00\x00\x0b\x00\x06\x2d", 16) << "487 975 487";
}

void TestFormats::broadlinkCodesReadAsTheDevicesSendThem()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, timings);

    const Imported imported = sampler::formats::importSignals(("Code: " + code.toBase64() + "\n").toStdString(), "f");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(imported.entries.size(), 1u);
    QCOMPARE(summary(imported.entries[0]), "Code @- " + timings);
}

// A command that cannot be read is named by its keys and line, and the others are read; a file that is not
// strict JSON, or whose encoding we do not read, is refused whole, and counts every code it holds.
void TestFormats::broadlinkJsonErrorsNameTheCommandAndCountItsSignals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("refused");

    const QByteArray code = broadlinkBytes().toBase64();
    const QByteArray radio433 = QByteArray("\xb2\x00\x06\x00\x10\x20\x10\x20\x10\x20", 10).toBase64();
    const QByteArray radio315 = QByteArray("\xd7\x00\x06\x00\x10\x20\x10\x20\x10\x20", 10).toBase64();
    QTest::newRow("radio codes, a null, an empty code and a note among the commands")
        << smartIrFile("Base64", "Broadlink",
                       "    \"off\": \"" + code + "\",\n"
                       "    \"speed\": {\n"
                       "      \"low\": \"" + radio433 + "\",\n"
                       "      \"high\": \"" + radio315 + "\"\n"
                       "    },\n"
                       "    \"oscillate\": null,\n"
                       "    \"rev\\nerse\": \"\",\n"
                       "    \"_comment\": \"no reverse: it is missing on the remote\"")
        << QStringList{"f line 11: \"speed / low\": a radio code for 433 MHz, not infrared",
                       "f line 12: \"speed / high\": a radio code for 315 MHz, not infrared",
                       "f line 14: \"oscillate\": no code (null)", "f line 15: \"rev_erse\": no code (an empty string)"}
        << 1 << 4;
    QTest::newRow("a comma after the last command")
        << smartIrFile("Base64", "Broadlink", "    \"off\": \"" + code + "\",\n    \"on\": \"" + code + "\",")
        << QStringList{"f line 11: not JSON as RFC 8259 defines it: expected a member's name in double quotes, found \"}\""} << 0 << 2;
    QTest::newRow("an encoding we do not read")
        << smartIrFile("Tuya", "Tuya", "    \"off\": \"x\",\n    \"on\": \"y\",\n    \"cool\": {\"auto\": {\"24\": \"z\"}}")
        << QStringList{"f line 5: commandsEncoding \"Tuya\" is none that we read (Base64, Pronto, Raw)"} << 0 << 3;
    QTest::newRow("Raw codes: Xiaomi's own, and a word that is no number")
        << smartIrFile("Raw", "Xiaomi", "    \"off\": \"nE5mcwFDAV0B2QJ1Ag==\",\n    \"on\": \"[9000, -4500, 560]\",\n"
                                        "    \"mute\": \"[9000, -45x0, 560]\"")
        << QStringList{"f line 9: \"off\": not signed microseconds as ESPHome and LOOKin take them (the file is for Xiaomi)",
                       "f line 11: \"mute\": \"-45x0\" is not a number of microseconds from 1"}
        << 1 << 2;
    QTest::newRow("nested deeper than 64 levels")
        << "{\"commands\": " + QByteArray(70, '[') + QByteArray(70, ']') + "}"
        << QStringList{"f line 1: not JSON as RFC 8259 defines it: nested deeper than 64 levels"} << 0 << 1;
    QTest::newRow("an exponent without digits")
        << QByteArray("{\"commands\": {\"off\": \"JgAGABAgECAQIA==\", \"level\": 1e+}}")
        << QStringList{"f line 1: not JSON as RFC 8259 defines it: a number without digits in its exponent"} << 0 << 1;
    QTest::newRow("a tab in a string")
        << QByteArray("{\n\"commands\": {\"off\": \"Jg\tAA\"}}")
        << QStringList{"f line 2: not JSON as RFC 8259 defines it: a control character (byte 0x09) in a string, where JSON wants it escaped"}
        << 0 << 1;
    QTest::newRow("no commands") << QByteArray("{\"manufacturer\": \"Example\", \"commands\": {}}")
                                 << QStringList{"f line 1: no codes under \"commands\""} << 0 << 0;
}

void TestFormats::broadlinkJsonErrorsNameTheCommandAndCountItsSignals()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, errors);
    QFETCH(int, kept);
    QFETCH(int, refused);

    QCOMPARE(sampler::formats::detectFormat(text.toStdString()), Format::broadlink);
    const Imported imported = sampler::formats::importSignals(text.toStdString(), "f");
    QCOMPARE(errorLines(imported), errors);
    QCOMPARE(int(imported.entries.size()), kept);
    QCOMPARE(refusedSignals(imported), refused);
}

// Flipper's protocols and fields become ours where we can send them, and ours become Flipper's again.
void TestFormats::flipperProtocolsMapToOurs_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint32>("command");
    QTest::addColumn<QString>("scancode");
    QTest::addColumn<QString>("exportedAs"); // the protocol's name, where this is empty

    QTest::newRow("NEC") << "NEC" << 0x04u << 0x08u << "nec:0x408" << "";
    QTest::newRow("NECext, command and its complement") << "NECext" << 0x1234u << 0xf50au << "necx:0x34120a" << "";
    QTest::newRow("NECext, two command bytes") << "NECext" << 0x1234u << 0x5678u << "nec32:0x12345678" << "";
    QTest::newRow("Samsung32") << "Samsung32" << 0x07u << 0x02u << "samsung32:0x702" << "";
    QTest::newRow("RC5") << "RC5" << 0x14u << 0x01u << "rc5:0x1401" << "";
    // RC5X: the second start bit 0, the command's seventh bit set; the file holds its six low bits.
    QTest::newRow("RC5X") << "RC5X" << 0x08u << 0x13u << "rc5:0x853" << "";
    QTest::newRow("RC6") << "RC6" << 0x04u << 0x0cu << "rc6_0:0x40c" << "";
    QTest::newRow("SIRC") << "SIRC" << 0x01u << 0x15u << "sony12:0x10015" << "";
    QTest::newRow("SIRC15") << "SIRC15" << 0x97u << 0x12u << "sony15:0x970012" << "";
    // 13 address bits: a 5-bit device (0x1a) and an 8-bit extension (0x0e).
    QTest::newRow("SIRC20") << "SIRC20" << (0x0eu << 5 | 0x1a) << 0x15u << "sony20:0x1a0e15" << "";
    // Pioneer: NEC's frame at 40 kHz, D=0xaa and its complement.
    QTest::newRow("Pioneer") << "Pioneer" << 0xaau << 0x1cu << "pioneer:0xaa551c" << "";
    // RCA sends from the high bit, Flipper's fields from the low: D=0xf and F=0x2a reversed.
    QTest::newRow("RCA") << "RCA" << 0x0fu << 0x54u << "rca:0xf2a" << "";
    // NEC42: Aiwa's 13-bit address, its 8 low bits the device, its 5 high the subdevice.
    QTest::newRow("NEC42") << "NEC42" << 0x056eu << 0x4du << "sanyo:0x56e4d" << "";
    QTest::newRow("NEC42ext, the complements as sent") << "NEC42ext" << (0x056eu | (~0x056eu & 0x1fff) << 13)
                                                         << (0x4du | 0xb2u << 8) << "sanyo:0x56e4d" << "NEC42";
    // Kaseikyo: the vendor in the address's bits 8 to 23; a Panasonic TV's power key (D=128 S=0 F=61).
    QTest::newRow("Kaseikyo, Panasonic's power") << "Kaseikyo" << 0x00200280u << 0x3d0u << "panasonic:0x80003d" << "";
    QTest::newRow("Kaseikyo, Panasonic, the id bits") << "Kaseikyo" << 0x03200289u << 0x040u << "panasonic:0x8009c4" << "";
    QTest::newRow("Kaseikyo, Denon's power (Denon-K D=4 S=1 F=5)") << "Kaseikyo" << 0x00325441u << 0x005u << "denon_k:0x41005" << "";
    QTest::newRow("Kaseikyo, JVC (JVC-48 D=0x22 S=0x1a F=0x10)") << "Kaseikyo" << 0x0001032au << 0x101u << "jvc48:0x221a10" << "";
    QTest::newRow("Kaseikyo, another vendor") << "Kaseikyo" << 0x00123458u << 0x2a7u << "kaseikyo:0x123405782a" << "";
}

void TestFormats::flipperProtocolsMapToOurs()
{
    QFETCH(QString, protocol);
    QFETCH(quint32, address);
    QFETCH(quint32, command);
    QFETCH(QString, scancode);
    QFETCH(QString, exportedAs);

    const QByteArray text = "Filetype: IR signals file\nVersion: 1\n#\nname: Key\ntype: parsed\nprotocol: " + protocol.toLatin1()
                          + QString::asprintf("\naddress: %02X %02X %02X %02X\ncommand: %02X %02X 00 00\n", address & 0xff,
                                              address >> 8 & 0xff, address >> 16 & 0xff, address >> 24, command & 0xff,
                                              command >> 8).toLatin1();
    const Imported imported = sampler::formats::importSignals(text.toStdString(), "f");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(QString::fromStdString(sampler::scancodeText(std::get<Scancode>(imported.entries.at(0).content))), scancode);
    const auto exported = sampler::formats::exportSignals(Format::flipper, imported.entries);
    const QString written = exportedAs.isEmpty() ? protocol : exportedAs;
    QVERIFY2(exported.text.find("protocol: " + written.toStdString() + "\n") != std::string::npos, exported.text.c_str());
    QCOMPARE(sampler::formats::importSignals(exported.text, "f").entries, imported.entries);
}

// NECext whose address bytes are a byte and its complement is plain NEC on the air, and is named so, as a
// recording of it is; it goes out again as NEC.
void TestFormats::flipperNecExtThatIsPlainNecIsNec()
{
    const std::string text = "Filetype: IR signals file\nVersion: 1\n#\nname: Key\ntype: parsed\nprotocol: NECext\n"
                             "address: 04 FB 00 00\ncommand: 08 F7 00 00\n";
    const Imported imported = sampler::formats::importSignals(text, "f");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(std::get<Scancode>(imported.entries.at(0).content), (Scancode{"nec", 0x408}));
    const auto exported = sampler::formats::exportSignals(Format::flipper, imported.entries);
    QVERIFY2(exported.text.find("protocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n") != std::string::npos,
             exported.text.c_str());
}

// A carrier is written as the frequency word nearest to it that a reader takes back: above 829 kHz (word
// 5) the nearest word would name more than 1 MHz, below 63 Hz there is no larger word.
void TestFormats::prontoCarriersAtTheEndsReadBack_data()
{
    QTest::addColumn<quint32>("carrier");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<quint32>("readBack");

    QTest::newRow("38 kHz") << 38000u << QByteArray("006D") << 38029u;
    QTest::newRow("977651 Hz, whose nearest word names 1.04 MHz") << 977651u << QByteArray("0005") << 829029u;
    QTest::newRow("1 MHz") << 1000000u << QByteArray("0005") << 829029u;
    QTest::newRow("50 Hz") << 50u << QByteArray("FFFF") << 63u;
}

void TestFormats::prontoCarriersAtTheEndsReadBack()
{
    QFETCH(quint32, carrier);
    QFETCH(QByteArray, word);
    QFETCH(quint32, readBack);

    const auto exported = sampler::formats::exportSignals(Format::pronto, std::vector{raw("Edge", {300000, 300000, 300000}, carrier)});
    QVERIFY2(QByteArray::fromStdString(exported.text).contains("\n0000 " + word + " "), exported.text.c_str());
    const Imported imported = sampler::formats::importSignals(exported.text, "f");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(imported.entries.size(), 1u);
    QCOMPARE(std::get<sampler::Signal>(imported.entries[0].content).carrier, std::optional<std::uint32_t>(readBack));
}

// Alike names get a number, also among thousands, and a number already taken is skipped.
void TestFormats::namesAreMadeUnique()
{
    std::vector<Entry> entries{named("Power_2", {"nec", 1})};
    for (int index = 0; index < 3000; ++index)
        entries.push_back(named("Power", {"nec", 1}));
    const auto exported = sampler::formats::exportSignals(Format::pronto, entries);
    const Imported imported = sampler::formats::importSignals(exported.text, "f");
    QCOMPARE(imported.entries.size(), entries.size());
    QCOMPARE(imported.entries[1].name, std::string("Power"));
    QCOMPARE(imported.entries[2].name, std::string("Power_3"));
    QCOMPARE(imported.entries.back().name, std::string("Power_3001"));
}

// A name that reads as the start of another format's file (a JSON object of codes, a base64 code) heads
// an export and still leaves the file of its own format, every signal in it.
void TestFormats::aFirstNameNeverPassesForAnotherFormat_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"flipper", "pronto", "lircd", "broadlink", "sendir"})
        QTest::newRow(format) << format;
}

void TestFormats::aFirstNameNeverPassesForAnotherFormat()
{
    QFETCH(QString, format);
    const std::vector<Entry> entries{named("{\"power\": 1", {"nec", 0x408}), named("signal", {"nec", 0x409})};
    const Format chosen = *sampler::formats::exportFormat(format.toStdString());
    const auto exported = sampler::formats::exportSignals(chosen, entries);
    QCOMPARE(sampler::formats::detectFormat(exported.text), chosen);
    const Imported imported = sampler::formats::importSignals(exported.text, "f");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(imported.entries.size(), entries.size());
}

// More signals than a file may give: the first maxSignals are read and one line says the rest is not. A
// file larger than a reader takes is refused whole.
void TestFormats::oversizedFilesAreBounded()
{
    const QByteArray text = repeated("900A 006D 0000 0001 04FB 08F7\n", int(sampler::formats::maxSignals) + 5);
    const Imported imported = sampler::formats::importSignals(text.toStdString(), "big");
    QCOMPARE(imported.entries.size(), sampler::formats::maxSignals);
    QCOMPARE(errorLines(imported), QStringList{QStringLiteral("big line 100001: more than 100000 signals; the rest is not read")});

    const std::string tooLarge(sampler::formats::maxImportBytes + 1, '\n');
    QCOMPARE(errorLines(sampler::formats::importSignals(tooLarge, "huge")), QStringList{"huge line 1: larger than 16 MB: not read"});

    // A few bytes of lircd.conf whose repeats make each press as long as a signal may be: the file's
    // signals stop at what one file may give, and so does the work.
    const QByteArray repeats = "begin remote\n name r\n bits 1\n one 1 1\n zero 1 1\n gap 1\n min_repeat 40000\n begin codes\n"
                               + repeated(" k 1\n", 2000) + " end codes\nend remote\n";
    const Imported repeated = sampler::formats::importSignals(repeats.toStdString(), "repeats");
    QCOMPARE(repeated.entries.size(), std::size_t(512));
    QCOMPARE(durationsOf(repeated.entries[0]).size(), std::size_t(sampler::maxSignalValues - 1));
    QCOMPARE(errorLines(repeated),
             QStringList{"repeats line 521: more than 33554432 pulses and spaces in all; the rest is not read"});

    // Presses too long to keep end the work as soon, and the codes not tried are counted as refused.
    QByteArray tooLong = repeats;
    tooLong.replace(" bits 1\n", " bits 2\n");
    const Imported refused = sampler::formats::importSignals(tooLong.toStdString(), "repeats");
    QCOMPARE(refused.entries.size(), std::size_t(0));
    QCOMPARE(refusedSignals(refused), 2000);
    QCOMPARE(errorLines(refused).size(), 514);
    QCOMPARE(errorLines(refused).last(), "repeats line 521: remote \"r\": its presses hold more than 33554432 pulses and "
                                         "spaces in all; the rest is not read");
}

// A remote of each kind that lircd sends reads as the timings that lircd sends for its code, at its
// carrier, and as its protocol where it is one of ours.
void TestFormats::lircdRemoteKindsImport_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("decodes");

    for (const LircdKind &kind : lircdKinds())
        QTest::newRow(kind.row) << QByteArray(kind.text) << rawSummary(kind.code, kind.carrier, kind.sent)
                                << QString::fromLatin1(kind.decodes ? kind.decodes : "");
}

void TestFormats::lircdRemoteKindsImport()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(QString, decodes);

    const Imported imported = sampler::formats::importSignals(text.toStdString(), "example");
    QCOMPARE(errorLines(imported), QStringList());
    QCOMPARE(summaries(imported.entries), QStringList{expected});
    if (!decodes.isEmpty()) {
        const auto decoded = sampler::decode(durationsOf(imported.entries[0]));
        QVERIFY(decoded);
        QCOMPARE(QString::fromStdString(sampler::scancodeText(decoded->scancode)), decodes);
    }
}

// A remote refused whole refuses each code it lists, raw or not, so that the counts of what a file held
// add up.
void TestFormats::lircdRefusedRemotesCountEveryCode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("refused");

    QTest::newRow("a driver's own remote")
        << QByteArray("begin remote\n name devinput\n bits 16\n begin codes\n  KEY_1 0x2\n  KEY_2 0x3\n  KEY_3 0x4\n"
                      " end codes\nend remote\n")
        << 3;
    QTest::newRow("never closed") << QByteArray("begin remote\n name open\n flags RAW_CODES\n begin raw_codes\n  name A\n"
                                                "  900 450 560\n  name B\n  900 450 560\n")
                                  << 2;
    QTest::newRow("an unknown flag, no codes")
        << QByteArray("begin remote\n name empty\n flags GOLDSTAR\nend remote\n") << 0;
}

void TestFormats::lircdRefusedRemotesCountEveryCode()
{
    QFETCH(QByteArray, text);
    QFETCH(int, refused);

    const Imported imported = sampler::formats::importSignals(text.toStdString(), "f");
    QCOMPARE(imported.errors.size(), 1u);
    QCOMPARE(refusedSignals(imported), refused);
}

namespace {

// LIRC's daemon with its "file" driver, which writes what it sends as mode2 text into a file: loads a
// configuration, sends the named codes through irsend, and gives what it sent and what it logged.
struct LircdRun
{
    QByteArray sent;
    QStringList complaints; // error and warning lines of its log, but for its notes about being run
};

std::optional<LircdRun> runLircd(const QByteArray &configuration, const QString &remote, const QStringList &codes)
{
    const QString lircd = QStandardPaths::findExecutable("lircd", {"/usr/sbin", "/sbin", "/usr/bin"});
    const QString irsend = QStandardPaths::findExecutable("irsend");
    if (lircd.isEmpty() || irsend.isEmpty())
        return std::nullopt;
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QFile config(dir.filePath("lircd.conf"));
    QFile options(dir.filePath("lirc_options.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration) != configuration.size() || !options.open(QIODevice::WriteOnly))
        qFatal("cannot write the configuration");
    config.close();
    options.close();
    const QString socket = dir.filePath("lircd.socket");
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(lircd, {"--nodaemon", "--options-file=" + options.fileName(), "--driver=file",
                         "--device=" + dir.filePath("sent"), "--output=" + socket, "--pidfile=" + dir.filePath("pid"),
                         "--logfile=" + dir.filePath("log"), "--loglevel=info", config.fileName()});
    if (!daemon.waitForStarted())
        qFatal("lircd does not start");
    for (int waited = 0; !QFile::exists(socket) && waited < 100; ++waited)
        QTest::qWait(50);
    LircdRun run;
    for (const QString &code : codes) {
        QProcess send;
        send.start(irsend, {"--device=" + socket, "SEND_ONCE", remote, code});
        if (!send.waitForFinished() || send.exitCode() != 0)
            run.complaints << "irsend " + code + ": " + QString::fromLocal8Bit(send.readAllStandardError()).trimmed();
    }
    daemon.terminate();
    daemon.waitForFinished();
    QFile sent(dir.filePath("sent"));
    if (sent.open(QIODevice::ReadOnly))
        run.sent = sent.readAll();
    QFile log(dir.filePath("log"));
    if (log.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromLocal8Bit(log.readAll()).split('\n')) {
            if ((line.contains("Error") || line.contains("Warning")) && !line.contains("Log re-opened")
                && !line.contains("Running as root"))
                run.complaints << line;
        }
    }
    return run;
}

// What lircd sent, one signal per code: its mode2 text parts at the gaps it sends behind each code.
std::vector<Durations> sentSignals(const QByteArray &sent, std::uint32_t gap)
{
    QByteArray text = sent;
    text.replace("space " + QByteArray::number(gap) + "\n", "\n");
    std::vector<Durations> entries;
    for (const Entry &entry : sampler::formats::importSignals(text.toStdString(), "sent").entries)
        entries.push_back(durationsOf(entry));
    return entries;
}

} // namespace

// LIRC's daemon loads what we export without an error or a warning, and sends each code as we wrote it.
void TestFormats::lircdLoadsAndSendsOurExport()
{
    const std::vector<Entry> entries{named("Power", {"nec", 0x408}), named("Power", {"rc5", 0x1401}),
                                     raw("Long sample", Durations(4001, 500), 38000), named("Sony", {"sony12", 0x10015})};
    const auto exported = sampler::formats::exportSignals(Format::lircd, entries);
    // One remote for each carrier: 36 kHz (RC-5), 38 kHz (NEC and the sample) and 40 kHz (Sony).
    const std::vector<std::pair<QString, QStringList>> remotes{
        {"quorvane_36000", {"Power_2"}}, {"quorvane_38000", {"Power", "Long_sample"}}, {"quorvane_40000", {"Sony"}}};
    std::vector<Durations> expected{*sampler::formats::timingsOf(entries[1]), *sampler::formats::timingsOf(entries[0]),
                                    *sampler::formats::timingsOf(entries[2]), *sampler::formats::timingsOf(entries[3])};
    std::vector<Durations> sent;
    for (const auto &[remote, codes] : remotes) {
        const std::optional<LircdRun> run = runLircd(QByteArray::fromStdString(exported.text), remote, codes);
        if (!run)
            QSKIP("LIRC's lircd and irsend are not installed (Debian package lirc)");
        QCOMPARE(run->complaints, QStringList());
        for (Durations &signal : sentSignals(run->sent, 100000))
            sent.push_back(std::move(signal));
    }
    QCOMPARE(sent, expected);
}

// LIRC's daemon, sending our hand-written remotes of each kind, sends the timings that we read from them.
void TestFormats::lircdSendsRemotesAsWeRead_data()
{
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("code");

    QTest::newRow("SPACE_ENC") << QByteArray(lircdSpaceEncoded) << "example" << "KEY_POWER";
    QTest::newRow("SPACE_ENC, REVERSE") << QByteArray(lircdReversed) << "reversed" << "KEY_POWER";
    QTest::newRow("SPACE_ENC, three values, a repeat code") << lircdThreeValues() << "example" << "KEY_POWER";
    QTest::newRow("SPACE_ENC, min_repeat 2, a repeat code") << lircdTwoRepeats() << "example" << "KEY_POWER";
    QTest::newRow("no flags") << lircdWithoutFlags() << "example" << "KEY_POWER";
    for (const LircdKind &kind : lircdKinds())
        QTest::newRow(kind.row) << QByteArray(kind.text) << kind.remote << kind.code;
}

void TestFormats::lircdSendsRemotesAsWeRead()
{
    QFETCH(QByteArray, configuration);
    QFETCH(QString, remote);
    QFETCH(QString, code);

    const Imported imported = sampler::formats::importSignals(configuration.toStdString(), "f");
    QCOMPARE(imported.entries.size(), 1u);
    const std::optional<LircdRun> run = runLircd(configuration, remote, {code});
    if (!run)
        QSKIP("LIRC's lircd and irsend are not installed (Debian package lirc)");
    QCOMPARE(run->complaints, QStringList());
    const Imported sent = sampler::formats::importSignals(run->sent.toStdString(), "sent");
    QCOMPARE(sent.entries.size(), 1u);
    QCOMPARE(durationsOf(sent.entries[0]), durationsOf(imported.entries[0]));
}

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
