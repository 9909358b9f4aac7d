#include "fakedevice.h"
#include "receiver.h"
#include "stopsignals.h"

#include <QTest>

using namespace std::chrono_literals;
using sampler::Durations;

Q_DECLARE_METATYPE(std::chrono::microseconds)

namespace {

struct Arrival
{
    std::chrono::microseconds at;
    std::vector<std::uint32_t> samples;
};
using Arrivals = std::vector<Arrival>;

constexpr std::uint32_t receives = LIRC_CAN_REC_MODE2 | LIRC_CAN_SET_REC_TIMEOUT | LIRC_CAN_MEASURE_CARRIER
                                   | LIRC_CAN_USE_WIDEBAND_RECEIVER;

sampler::ReceiveLimits limits(std::size_t maximumValues = 2560)
{
    return {100ms, maximumValues, 1500ms};
}

} // namespace

Q_DECLARE_METATYPE(Arrivals)

// Every case runs twice: with a device that wakes a waiter when samples arrive, as the kernel's do, and
// with one that is never reported readable, as under umockdev.
class TestReceiver : public QObject
{
    Q_OBJECT

private slots:
    void signalEnds_data();
    void signalEnds();
    void failures_data();
    void failures();
    void carrier_data();
    void carrier();
    void overflow();
    void signalsOfOneRead();
    void steadyClockSleeps();
    void stopSignalsSetTheFlag_data();
    void stopSignalsSetTheFlag();

private:
    void addBothWakings(const char *name, const Arrivals &arrivals, std::size_t maximumValues, const Durations &kept,
                        std::chrono::microseconds endsBy);
};

void TestReceiver::addBothWakings(const char *name, const Arrivals &arrivals, std::size_t maximumValues,
                                  const Durations &kept, std::chrono::microseconds endsBy)
{
    for (const bool wakes : {true, false})
        QTest::addRow("%s, %s", name, wakes ? "wakes" : "never readable")
            << arrivals << wakes << maximumValues << kept << endsBy;
}

void TestReceiver::signalEnds_data()
{
    QTest::addColumn<Arrivals>("arrivals");
    QTest::addColumn<bool>("wakes");
    QTest::addColumn<std::size_t>("maximumValues");
    QTest::addColumn<Durations>("kept");
    QTest::addColumn<std::chrono::microseconds>("endsBy"); // on the fake clock, from the start

    addBothWakings("a timeout report as long as the silence ends it",
                   {{20ms, {pulse(9000), space(4500), pulse(560), timeoutReport(100000)}}}, 2560, {9000, 4500, 560},
                   31ms);
    addBothWakings("a quiet time as long as the silence ends it when no report comes",
                   {{20ms, {pulse(9000), space(4500), pulse(560)}}}, 2560, {9000, 4500, 560}, 131ms);
    addBothWakings("a space as long as the silence ends it",
                   {{0ms, {pulse(560), space(150000), pulse(560), timeoutReport(100000)}}}, 2560, {560}, 11ms);
    addBothWakings("a space exactly as long as the silence ends it",
                   {{0ms, {pulse(560), space(100000), pulse(560), timeoutReport(100000)}}}, 2560, {560}, 11ms);
    addBothWakings("a held key's repeats closer than the silence stay in",
                   {{0ms, {pulse(9000), space(4500), pulse(560)}}, {60ms, {space(40000), pulse(9000), space(2250)}},
                    {120ms, {pulse(560), timeoutReport(100000)}}},
                   2560, {9000, 4500, 560, 40000, 9000, 2250, 560}, 131ms);
    addBothWakings("a timeout report shorter than the silence does not end it",
                   {{0ms, {pulse(560), timeoutReport(50000)}}, {70ms, {space(70000), pulse(600), timeoutReport(100000)}}},
                   2560, {560, 70000, 600}, 81ms);
    addBothWakings("leading spaces and reports are skipped",
                   {{0ms, {space(20000), timeoutReport(100000), space(300), pulse(500), timeoutReport(100000)}}}, 2560,
                   {500}, 11ms);
    addBothWakings("values of a kind add up",
                   {{0ms, {pulse(300), pulse(200), space(100), space(50), pulse(10), timeoutReport(100000)}}}, 2560,
                   {500, 150, 10}, 11ms);
    addBothWakings("the sample size caps the values",
                   {{0ms, {pulse(1), space(2), pulse(3), space(4), pulse(5), timeoutReport(100000)}}}, 3, {1, 2, 3},
                   11ms);
    addBothWakings("a cap on a space keeps the pulse before it",
                   {{0ms, {pulse(1), space(2), pulse(3), space(4), pulse(5), timeoutReport(100000)}}}, 4, {1, 2, 3},
                   11ms);
}

void TestReceiver::signalEnds()
{
    QFETCH(Arrivals, arrivals);
    QFETCH(bool, wakes);
    QFETCH(std::size_t, maximumValues);
    QFETCH(Durations, kept);
    QFETCH(std::chrono::microseconds, endsBy);

    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.wakesOnArrival = wakes;
    for (const Arrival &arrival : arrivals)
        device.arrive(arrival.at, arrival.samples);
    const sampler::StopFlag stop = 0;

    auto received = sampler::receiveSignal(device, clock, stop, limits(maximumValues), "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<sampler::ReceivedSignal>(received));
    const auto &signal = std::get<sampler::ReceivedSignal>(received);
    QCOMPARE(signal.signal.durations, kept);
    QVERIFY(!signal.overflowed);
    QVERIFY2(clock.elapsed() <= endsBy, std::to_string(clock.elapsed().count()).c_str());
}

void TestReceiver::failures_data()
{
    QTest::addColumn<Arrivals>("arrivals");
    QTest::addColumn<int>("readError");
    QTest::addColumn<int>("stopSignal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::chrono::microseconds>("endsBy");

    QTest::newRow("no pulse in time") << Arrivals{{1600ms, {pulse(560)}}} << 0 << 0 << int(EX_TEMPFAIL)
                                      << "C1: /dev/lirc0: no signal within 1500 ms" << std::chrono::microseconds(1510ms);
    QTest::newRow("only spaces in time") << Arrivals{{10ms, {space(500), timeoutReport(100000)}}} << 0 << 0
                                         << int(EX_TEMPFAIL) << "C1: /dev/lirc0: no signal within 1500 ms"
                                         << std::chrono::microseconds(1510ms);
    QTest::newRow("the device goes away") << Arrivals{{10ms, {pulse(560)}}} << ENODEV << 0 << int(EX_IOERR)
                                          << "C1: /dev/lirc0: the device went away" << std::chrono::microseconds(20ms);
    QTest::newRow("a read fails") << Arrivals{} << EIO << 0 << int(EX_IOERR)
                                  << "C1: /dev/lirc0: cannot read: Input/output error" << std::chrono::microseconds(0);
    QTest::newRow("a stop signal") << Arrivals{{10ms, {pulse(560)}}} << 0 << SIGTERM << 128 + SIGTERM
                                   << "C1: /dev/lirc0: stopped by Terminated" << std::chrono::microseconds(0);
}

void TestReceiver::failures()
{
    QFETCH(Arrivals, arrivals);
    QFETCH(int, readError);
    QFETCH(int, stopSignal);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(std::chrono::microseconds, endsBy);

    for (const bool wakes : {true, false}) {
        FakeClock clock;
        FakeIrDevice device(clock, receives);
        device.wakesOnArrival = wakes;
        device.readError = readError;
        for (const Arrival &arrival : arrivals)
            device.arrive(arrival.at, arrival.samples);
        const sampler::StopFlag stop = stopSignal;

        auto received = sampler::receiveSignal(device, clock, stop, limits(), "C1: /dev/lirc0");
        QVERIFY(std::holds_alternative<sampler::Failure>(received));
        const auto &failure = std::get<sampler::Failure>(received);
        QCOMPARE(failure.status, status);
        QCOMPARE(QString::fromStdString(failure.message), message);
        QVERIFY2(clock.elapsed() <= endsBy, std::to_string(clock.elapsed().count()).c_str());
    }
}

void TestReceiver::carrier_data()
{
    QTest::addColumn<std::vector<std::uint32_t>>("samples");
    QTest::addColumn<std::optional<std::uint32_t>>("carrier");

    const std::vector<std::uint32_t> nec{pulse(9000), space(4500), pulse(560)};
    auto with = [&nec](std::vector<std::uint32_t> before, std::vector<std::uint32_t> after) {
        before.insert(before.end(), nec.begin(), nec.end());
        before.insert(before.end(), after.begin(), after.end());
        before.push_back(timeoutReport(100000));
        return before;
    };
    QTest::newRow("a report after the signal")
        << with({}, {LIRC_FREQUENCY(38200)}) << std::optional<std::uint32_t>(38200);
    QTest::newRow("the first report, not the loopback's trailing one")
        << with({LIRC_FREQUENCY(38000)}, {LIRC_FREQUENCY(100000)}) << std::optional<std::uint32_t>(38000);
    QTest::newRow("no report") << with({}, {}) << std::optional<std::uint32_t>();
    QTest::newRow("a report of 0") << with({}, {LIRC_FREQUENCY(0)}) << std::optional<std::uint32_t>();
    QTest::newRow("a report of 0 after a measured one")
        << with({}, {LIRC_FREQUENCY(38200), LIRC_FREQUENCY(0)}) << std::optional<std::uint32_t>(38200);
    QTest::newRow("a report of 0, then a measured one")
        << with({LIRC_FREQUENCY(0)}, {LIRC_FREQUENCY(38200)}) << std::optional<std::uint32_t>(38200);
}

void TestReceiver::carrier()
{
    QFETCH(std::vector<std::uint32_t>, samples);
    QFETCH(std::optional<std::uint32_t>, carrier);

    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.arrive(0ms, samples);
    const sampler::StopFlag stop = 0;
    auto received = sampler::receiveSignal(device, clock, stop, limits(), "C1");
    QCOMPARE(std::get<sampler::ReceivedSignal>(received).signal.durations, (Durations{9000, 4500, 560}));
    QCOMPARE(std::get<sampler::ReceivedSignal>(received).signal.carrier, carrier);
}

void TestReceiver::overflow()
{
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    // The receiver lost values at the overflow: the signal ends there, and what follows is not joined to it.
    device.arrive(0ms, {pulse(9000), space(4500), pulse(560), LIRC_OVERFLOW(0), space(560), pulse(560)});
    const sampler::StopFlag stop = 0;
    auto received = sampler::receiveSignal(device, clock, stop, limits(), "C1");
    QVERIFY(std::get<sampler::ReceivedSignal>(received).overflowed);
    QCOMPARE(std::get<sampler::ReceivedSignal>(received).signal.durations, (Durations{9000, 4500, 560}));
}

// A sleep of the real clock lasts at least as long as asked, unless a signal cuts it short.
void TestReceiver::steadyClockSleeps()
{
    sampler::SteadyClock clock;
    const auto before = clock.now();
    clock.sleepFor(1500us);
    QVERIFY(clock.now() - before >= 1500us);
    clock.sleepFor(0us);
}

void TestReceiver::signalsOfOneRead()
{
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    std::vector<std::uint32_t> samples{pulse(9000), space(4500), pulse(560), space(150000)};
    for (std::uint32_t i = 0; i < 601; ++i)
        samples.push_back(i % 2 ? space(500) : pulse(600));
    samples.push_back(timeoutReport(100000));
    device.arrive(0ms, samples);
    const sampler::StopFlag stop = 0;
    sampler::Receiver receiver(device, clock, stop, limits(100), "C1");

    auto first = receiver.next();
    QCOMPARE(std::get<sampler::ReceivedSignal>(first).signal.durations, (Durations{9000, 4500, 560}));
    QCOMPARE(std::get<sampler::ReceivedSignal>(first).arrived, std::size_t(3));
    auto second = receiver.next();
    const auto &cut = std::get<sampler::ReceivedSignal>(second);
    QCOMPARE(cut.signal.durations.size(), std::size_t(99));
    QCOMPARE(cut.arrived, std::size_t(601));
}

// Each signal that ends a run sets the flag that the runs check, instead of ending the process before
// the device's settings are put back.
void TestReceiver::stopSignalsSetTheFlag_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("a closed terminal") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

void TestReceiver::stopSignalsSetTheFlag()
{
    QFETCH(int, signalNumber);
    sampler::StopFlag &stop = sampler::installStopHandlers();
    stop = 0;
    std::raise(signalNumber);
    QCOMPARE(int(stop), signalNumber);
    std::signal(signalNumber, SIG_DFL);
}

QTEST_APPLESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
