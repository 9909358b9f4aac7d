/*
 * Checks sampler::playSample against a FakeIrDevice and a FakeClock that share one clock. A sample
 * too long for one write must go out in odd-length pieces, with the space between pieces slept on
 * the clock. The carrier is set, left to the device or noticed according to the device's features.
 * Every failure row must return a status and message before anything is written. Each test builds
 * a clock, a device on it, a notices list and a stop flag, then reads one result: empty means the
 * sample played.
 */
#include "fakedevice.h"
#include "commands/play.h"

#include <QTest>

#include <numeric>

using namespace std::chrono_literals;

namespace {

// Feature mask of a device that can send pulses and set the carrier; rows that keep only
// LIRC_CAN_SEND_PULSE test a device that cannot set the carrier.
constexpr std::uint32_t sends = LIRC_CAN_SEND_PULSE | LIRC_CAN_SET_SEND_CARRIER;

// 3001 values of 100 to 999 µs: more than fit in one write by count and by time alike.
sampler::Durations longSample()
{
    sampler::Durations durations(3001);
    for (std::size_t i = 0; i < durations.size(); ++i)
        durations[i] = 100 + static_cast<std::uint32_t>(i * 7919 % 900);
    return durations;
}

} // namespace

class TestPlaySample : public QObject
{
    Q_OBJECT

private slots:
    void sendsInPiecesAndWaitsOutTheSpacesBetween();
    void carrier_data();
    void carrier();
    void failures_data();
    void failures();
};

void TestPlaySample::sendsInPiecesAndWaitsOutTheSpacesBetween()
{
    FakeClock clock;
    FakeIrDevice device(clock, sends);
    const sampler::Durations durations = longSample();
    std::vector<std::string> notices;
    const sampler::StopFlag stop = 0;

    // An empty result means no failure; the sample asks for a 38000 Hz carrier.
    QVERIFY(!sampler::playSample({durations, 38000, std::nullopt}, device, clock, stop, "C1: /dev/lirc0", notices));
    // Pieces of at most 1024 values would already need three writes for 3001 values, so more than
    // three shows the time limit splitting them too.
    QVERIFY(device.writes.size() > 3);
    // The pieces and the spaces slept between them give back the sample, each space at its own time.
    sampler::Durations joined;
    for (std::size_t i = 0; i < device.writes.size(); ++i) {
        const auto &piece = device.writes[i];
        // Each piece is odd in length, so it starts and ends with a pulse, and the space after it
        // is never written. Each piece also stays within 1024 values and 500000 µs.
        QVERIFY(piece.size() % 2 == 1 && piece.size() <= 1024);
        QVERIFY(std::accumulate(piece.begin(), piece.end(), std::uint64_t(0)) <= 500000);
        // Before every piece but the first, the next value of the sample is a space: it must match
        // the sleep taken before that piece, and it is appended so that joined.size() keeps
        // indexing the sample.
        if (i > 0) {
            QCOMPARE(clock.sleeps[i - 1], std::chrono::microseconds(durations[joined.size()]));
            joined.push_back(durations[joined.size()]);
        }
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    QCOMPARE(joined, durations);
    QCOMPARE(clock.sleeps.size(), device.writes.size() - 1);
    // The device advances the shared clock as it writes, so the elapsed time of writes and sleeps
    // together must equal the sample's whole length; 0ull makes the sum unsigned long long.
    QCOMPARE(clock.elapsed(), std::chrono::microseconds(std::accumulate(durations.begin(), durations.end(), 0ull)));
}

void TestPlaySample::carrier_data()
{
    QTest::addColumn<std::uint32_t>("features");
    QTest::addColumn<std::optional<std::uint32_t>>("carrier");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("notice");

    // A device that can set the carrier gets a SET_SEND_CARRIER call with the file's value and no
    // notice.
    QTest::newRow("set where the device can") << sends << std::optional<std::uint32_t>(36000)
                                              << QStringList{"SET_SEND_CARRIER 36000"} << false;
    // A device that cannot set the carrier gets no call, and one notice because the file asked for
    // a carrier.
    QTest::newRow("the device's own where it cannot")
        << std::uint32_t(LIRC_CAN_SEND_PULSE) << std::optional<std::uint32_t>(36000) << QStringList{} << true;
    // With no carrier in the file, 38000 Hz is still set where the device allows it.
    QTest::newRow("the common one when the file names none")
        << sends << std::optional<std::uint32_t>() << QStringList{"SET_SEND_CARRIER 38000"} << false;
    QTest::newRow("no notice when the file names none and the device cannot set it")
        << std::uint32_t(LIRC_CAN_SEND_PULSE) << std::optional<std::uint32_t>() << QStringList{} << false;
}

void TestPlaySample::carrier()
{
    QFETCH(std::uint32_t, features);
    QFETCH(std::optional<std::uint32_t>, carrier);
    QFETCH(QStringList, calls);
    QFETCH(bool, notice);

    FakeClock clock;
    FakeIrDevice device(clock, features);
    std::vector<std::string> notices;
    const sampler::StopFlag stop = 0;
    // Three values fit in one write, and the check at 101 expects exactly that single piece.
    QVERIFY(!sampler::playSample({{9000, 4500, 560}, carrier, std::nullopt}, device, clock, stop, "C1: /dev/lirc0", notices));
    QStringList made;
    for (const std::string &call : device.calls)
        made << QString::fromStdString(call);
    QCOMPARE(made, calls);
    QCOMPARE(notices.size(), std::size_t(notice));
    if (notice)
        QVERIFY(notices.front().starts_with("C1: /dev/lirc0: "));
    QCOMPARE(device.writes, (std::vector<std::vector<std::uint32_t>>{{9000, 4500, 560}}));
}

void TestPlaySample::failures_data()
{
    QTest::addColumn<std::uint32_t>("features");
    QTest::addColumn<int>("writeError");
    QTest::addColumn<int>("stopSignal");
    QTest::addColumn<bool>("refusesCarrier");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // A device with only a receive feature cannot send at all.
    QTest::newRow("a device that cannot send") << std::uint32_t(LIRC_CAN_REC_MODE2) << 0 << 0 << false
                                               << int(EX_UNAVAILABLE)
                                               << "C1: /dev/lirc0: the device cannot send pulses";
    QTest::newRow("a device that refuses the carrier") << sends << 0 << 0 << true << int(EX_UNAVAILABLE)
                                                       << "C1: /dev/lirc0: the device refuses the carrier of 38000 Hz";
    // A write failing with ENODEV gives EX_IOERR and a message ending in that error's text.
    QTest::newRow("the device unplugged") << sends << ENODEV << 0 << false << int(EX_IOERR)
                                          << "C1: /dev/lirc0: cannot send: No such device";
    // A stop signal exits with 128 plus the signal number.
    QTest::newRow("a stop signal") << sends << 0 << SIGINT << false << 128 + SIGINT
                                   << "C1: /dev/lirc0: stopped by Interrupt";
}

void TestPlaySample::failures()
{
    QFETCH(std::uint32_t, features);
    QFETCH(int, writeError);
    QFETCH(int, stopSignal);
    QFETCH(bool, refusesCarrier);
    QFETCH(int, status);
    QFETCH(QString, message);

    FakeClock clock;
    FakeIrDevice device(clock, features);
    device.writeError = writeError;
    device.refusesSendCarrier = refusesCarrier;
    std::vector<std::string> notices;
    // The flag is set before the call, so playSample must see it before its first write.
    const sampler::StopFlag stop = stopSignal;
    const auto failure = sampler::playSample({longSample(), 38000, std::nullopt}, device, clock, stop, "C1: /dev/lirc0", notices);
    QVERIFY(failure);
    QCOMPARE(failure->status, status);
    QCOMPARE(QString::fromStdString(failure->message), message);
    // No failure row may leave any write recorded.
    QVERIFY(device.writes.empty());
}

QTEST_APPLESS_MAIN(TestPlaySample)
#include "tst_playsample.moc"
