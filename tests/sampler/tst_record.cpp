#include "fakedevice.h"
#include "commands/record.h"
#include "samplefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using sampler::Durations;

namespace {

constexpr std::uint32_t receives = LIRC_CAN_REC_MODE2 | LIRC_CAN_SET_REC_TIMEOUT | LIRC_CAN_MEASURE_CARRIER
                                   | LIRC_CAN_USE_WIDEBAND_RECEIVER;

const Durations necFrame = *sampler::encode({"nec", 0x408});

// One press of a key, as the device reports it: the frame, then the timeout report that ends it.
std::vector<std::uint32_t> keyPress()
{
    std::vector<std::uint32_t> samples;
    for (std::size_t i = 0; i < necFrame.size(); ++i)
        samples.push_back(i % 2 ? space(necFrame[i]) : pulse(necFrame[i]));
    samples.push_back(timeoutReport(100000));
    return samples;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// A recording from a fake device into a real file in a folder of its own.
class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void headIsKept_data();
    void headIsKept();
    void deviceIsSetForTheRunAndPutBack();
    void failuresLeaveTheFileAlone_data();
    void failuresLeaveTheFileAlone();

private:
    QString path() const { return m_folder.filePath("butt7.but"); }
    sampler::Result<std::string> record(FakeIrDevice &device, FakeClock &clock);

    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
};

void TestRecord::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_runtime.isValid());
    // What a run leaves for the device's next user goes here, never into the session's own folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestRecord::init()
{
    QFile::remove(path());
}

// The run under test: C1, a silence of 100 ms, 2560 values, 1.5 s for the first pulse.
sampler::Result<std::string> TestRecord::record(FakeIrDevice &device, FakeClock &clock)
{
    const sampler::StopFlag stop = 0;
    return sampler::recordIntoFile({path().toStdString(), 1, {100, 2560, 150}}, device, clock, stop,
                                   "2026-12-12 22:40");
}

void TestRecord::headIsKept_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("head");

    const QByteArray newHead = "NEC 08   NEC address 0x04 command 0x08; recorded 2026-12-12 22:40 from C1\n";
    QTest::newRow("CR line ends") << true << QByteArray("Mute\rpulse 1\rspace 2\rpulse 3\r") << QByteArray("Mute\r");
    QTest::newRow("CR LF line ends") << true << QByteArray("Mute\r\npulse 1\r\n") << QByteArray("Mute\r\n");
    QTest::newRow("LF line ends") << true << QByteArray("Mute     Sound off\npulse 1\n")
                                  << QByteArray("Mute     Sound off\n");
    QTest::newRow("no line end") << true << QByteArray("Mute") << QByteArray("Mute\n");
    QTest::newRow("quoted over two lines, a byte-order mark, Windows-1252")
        << true << QByteArray("\xEF\xBB\xBF\"Caf\xE9,\r\nbar\" x\r\npulse 1\r\n")
        << QByteArray("\xEF\xBB\xBF\"Caf\xE9,\r\nbar\" x\r\n");
    QTest::newRow("empty file") << true << QByteArray() << newHead;
    QTest::newRow("missing file") << false << QByteArray() << newHead;
}

void TestRecord::headIsKept()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, head);
    if (exists)
        put(path(), old);

    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.arrive(200ms, keyPress());
    const auto recorded = record(device, clock);
    if (const auto *failure = std::get_if<sampler::Failure>(&recorded))
        QFAIL(failure->message.c_str());
    QCOMPARE(QString::fromStdString(std::get<std::string>(recorded)),
             path() + ": recorded 67 pulses and spaces from C1, nec:0x408");

    const QByteArray written = contentOf(path());
    QVERIFY2(written.startsWith(head + "# recorded 2026-12-12 22:40 from C1: /dev/lirc0\n"), written.constData());
    const auto parsed = sampler::parseSampleFile(written.toStdString(), "butt7.but");
    QVERIFY(std::holds_alternative<sampler::Signal>(parsed));
    QCOMPARE(std::get<sampler::Signal>(parsed).durations, necFrame);
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"butt7.but"});
}

// The silent count becomes the device's receive timeout for the run, in microseconds, and the device's
// own comes back afterwards.
void TestRecord::deviceIsSetForTheRunAndPutBack()
{
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.arrive(200ms, keyPress());
    QVERIFY(std::holds_alternative<std::string>(record(device, clock)));

    QStringList made;
    for (const std::string &call : device.calls)
        made << QString::fromStdString(call);
    QVERIFY2(made.contains("SET_REC_TIMEOUT 100000"), qPrintable(made.join(", ")));
    QCOMPARE(device.timeout, 125000u);
}

void TestRecord::failuresLeaveTheFileAlone_data()
{
    QTest::addColumn<std::uint32_t>("features");
    QTest::addColumn<bool>("refusesMode2");
    QTest::addColumn<std::vector<std::uint32_t>>("samples");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString noMode2 = "C1: /dev/lirc0: the device cannot receive pulses and spaces (MODE2)";
    QTest::newRow("a device that cannot receive") << std::uint32_t(LIRC_CAN_SEND_PULSE) << false << keyPress()
                                                  << int(EX_UNAVAILABLE) << noMode2;
    QTest::newRow("a device whose switch to MODE2 fails") << receives << true << keyPress() << int(EX_UNAVAILABLE)
                                                          << noMode2;
    QTest::newRow("no key pressed") << receives << false << std::vector<std::uint32_t>{} << int(EX_TEMPFAIL)
                                    << "C1: /dev/lirc0: no signal within 1500 ms";
    QTest::newRow("the receiver overflows")
        << receives << false << std::vector<std::uint32_t>{pulse(9000), space(4500), LIRC_OVERFLOW(0)}
        << int(EX_IOERR) << "C1: /dev/lirc0: the receiver overflowed; the signal is incomplete, nothing written";
}

void TestRecord::failuresLeaveTheFileAlone()
{
    QFETCH(std::uint32_t, features);
    QFETCH(bool, refusesMode2);
    QFETCH(std::vector<std::uint32_t>, samples);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QByteArray old = "Mute\rpulse 1\r";
    put(path(), old);

    FakeClock clock;
    FakeIrDevice device(clock, features);
    device.refusesMode2 = refusesMode2;
    if (!samples.empty())
        device.arrive(200ms, samples);
    const auto recorded = record(device, clock);
    QVERIFY(std::holds_alternative<sampler::Failure>(recorded));
    QCOMPARE(std::get<sampler::Failure>(recorded).status, status);
    QCOMPARE(QString::fromStdString(std::get<sampler::Failure>(recorded).message), message);
    QCOMPARE(contentOf(path()), old);
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"butt7.but"});
}

QTEST_APPLESS_MAIN(TestRecord)
#include "tst_record.moc"
