#include "deviceclaim.h"
#include "fakedevice.h"
#include "receivesettings.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t receives = LIRC_CAN_REC_MODE2 | LIRC_CAN_SET_REC_TIMEOUT | LIRC_CAN_MEASURE_CARRIER
                                   | LIRC_CAN_USE_WIDEBAND_RECEIVER;

QStringList callsOf(const FakeIrDevice &device)
{
    QStringList made;
    for (const std::string &call : device.calls)
        made << QString::fromStdString(call);
    return made;
}

std::string fileText(const QString &path)
{
    auto text = sampler::readWholeFile(path.toStdString());
    return std::holds_alternative<std::string>(text) ? std::get<std::string>(text) : std::string();
}

// A process number that no process has: a child that has ended and been waited for.
pid_t goneProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// The receive settings a run changes, the state file that lets a later run put them back when the run
// could not, and the lock that keeps two receiving runs off one device.
class TestReceiveSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void settingsArePutBack_data();
    void settingsArePutBack();
    void stateFileWhileChanged();
    void stateFileText_data();
    void stateFileText();
    void healing_data();
    void healing();
    void secondReceivingRunRefused();
    void aHealedStateFileIsRemovedAtOnce();
    void aSharedStateFolderIsRefused_data();
    void aSharedStateFolderIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString stateFile() const { return m_runtime->filePath("quorvane/lirc0.state"); }
};

void TestReceiveSettings::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
}

void TestReceiveSettings::settingsArePutBack_data()
{
    QTest::addColumn<std::uint32_t>("features");
    QTest::addColumn<std::uint32_t>("wanted");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("within the range") << receives << 100000u
                                      << QStringList{"SET_REC_TIMEOUT 100000", "SET_MEASURE_CARRIER_MODE 1",
                                                     "SET_WIDEBAND_RECEIVER 1", "SET_REC_TIMEOUT 125000",
                                                     "SET_MEASURE_CARRIER_MODE 0", "SET_WIDEBAND_RECEIVER 0"};
    QTest::newRow("clamped to the largest") << receives << 5000000u
                                            << QStringList{"SET_REC_TIMEOUT 1250000", "SET_MEASURE_CARRIER_MODE 1",
                                                           "SET_WIDEBAND_RECEIVER 1", "SET_REC_TIMEOUT 125000",
                                                           "SET_MEASURE_CARRIER_MODE 0", "SET_WIDEBAND_RECEIVER 0"};
    QTest::newRow("clamped to the smallest") << std::uint32_t(LIRC_CAN_REC_MODE2 | LIRC_CAN_SET_REC_TIMEOUT) << 10u
                                             << QStringList{"SET_REC_TIMEOUT 1000", "SET_REC_TIMEOUT 125000"};
    QTest::newRow("nothing the device cannot do") << std::uint32_t(LIRC_CAN_REC_MODE2) << 100000u << QStringList{};
}

void TestReceiveSettings::settingsArePutBack()
{
    QFETCH(std::uint32_t, features);
    QFETCH(std::uint32_t, wanted);
    QFETCH(QStringList, calls);

    FakeClock clock;
    FakeIrDevice device(clock, features);
    {
        auto claim = sampler::claimDevice(device, "a recording", wanted, "C1: /dev/lirc0");
        QVERIFY(std::holds_alternative<std::unique_ptr<sampler::DeviceClaim>>(claim));
    }
    QCOMPARE(callsOf(device), calls);
    QVERIFY(!QFile::exists(stateFile()));
}

void TestReceiveSettings::stateFileWhileChanged()
{
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.timeout = 28375;
    {
        sampler::ReceiveSettings settings(device, stateFile().toStdString());
        QDir().mkpath(m_runtime->filePath("quorvane"));
        QVERIFY(!settings.change(100000, "C1: /dev/lirc0"));
        QVERIFY(settings.wideband());
        const auto saved = sampler::parseSavedSettings(fileText(stateFile()));
        QVERIFY(saved);
        QCOMPARE(*saved, (sampler::SavedSettings{getpid(), 28375u, true, true}));
    }
    QVERIFY(!QFile::exists(stateFile()));
    QCOMPARE(device.timeout, 28375u);
}

void TestReceiveSettings::stateFileText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole");

    QTest::newRow("all") << QByteArray("process 12\ntimeout 28375\nmeasuring 1\nwideband 1\n") << true;
    QTest::newRow("the timeout alone") << QByteArray("process 12\ntimeout 28375\n") << true;
    QTest::newRow("cut short") << QByteArray("process 12\ntimeout 283") << false;
    QTest::newRow("no process") << QByteArray("timeout 28375\n") << false;
    QTest::newRow("an unknown key") << QByteArray("process 12\ncolour 3\n") << false;
    QTest::newRow("not a number") << QByteArray("process 12\ntimeout -1\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestReceiveSettings::stateFileText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);

    const auto saved = sampler::parseSavedSettings(text.toStdString());
    QCOMPARE(bool(saved), whole);
    if (saved)
        QCOMPARE(sampler::formatSavedSettings(*saved), text.toStdString());
}

void TestReceiveSettings::healing_data()
{
    QTest::addColumn<bool>("processLives");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("status");

    QTest::newRow("a run that is gone: its settings put back, then this run's")
        << false
        << QStringList{"SET_REC_TIMEOUT 28375", "SET_MEASURE_CARRIER_MODE 0", "SET_WIDEBAND_RECEIVER 0",
                       "SET_REC_TIMEOUT 100000", "SET_MEASURE_CARRIER_MODE 1", "SET_WIDEBAND_RECEIVER 1",
                       "SET_REC_TIMEOUT 28375", "SET_MEASURE_CARRIER_MODE 0", "SET_WIDEBAND_RECEIVER 0"}
        << 0;
    QTest::newRow("a run that lives: left alone") << true << QStringList{} << int(EX_TEMPFAIL);
}

void TestReceiveSettings::healing()
{
    QFETCH(bool, processLives);
    QFETCH(QStringList, calls);
    QFETCH(int, status);

    // What a killed run leaves: the device changed, and the state file that says how it was.
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    device.timeout = 100000;
    QVERIFY(QDir().mkpath(m_runtime->filePath("quorvane")));
    QFile::setPermissions(m_runtime->filePath("quorvane"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string left =
        sampler::formatSavedSettings({processLives ? getppid() : goneProcess(), 28375u, true, true});
    QVERIFY(!sampler::writeFileAtomically(stateFile().toStdString(), left));

    {
        auto claim = sampler::claimDevice(device, "a recording", 100000, "C1: /dev/lirc0");
        QCOMPARE(std::holds_alternative<sampler::Failure>(claim) ? std::get<sampler::Failure>(claim).status : 0, status);
    }
    QCOMPARE(callsOf(device), calls);
    if (processLives)
        QCOMPARE(fileText(stateFile()), left);
    else
        QVERIFY(!QFile::exists(stateFile()));
}

void TestReceiveSettings::secondReceivingRunRefused()
{
    FakeClock clock;
    FakeIrDevice device(clock, receives);
    auto first = sampler::claimDevice(device, "the sample screen", 100000, "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<std::unique_ptr<sampler::DeviceClaim>>(first));
    const QStringList callsOfFirst = callsOf(device);

    auto second = sampler::claimDevice(device, "a recording", 100000, "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<sampler::Failure>(second));
    QCOMPARE(std::get<sampler::Failure>(second).status, EX_TEMPFAIL);
    QCOMPARE(QString::fromStdString(std::get<sampler::Failure>(second).message),
             QStringLiteral("C1: /dev/lirc0 is in use by the sample screen (process %1); close it and try again")
                 .arg(getpid()));
    QCOMPARE(callsOf(device), callsOfFirst); // the second changed nothing and put nothing back

    first = sampler::Failure{};
    auto third = sampler::claimDevice(device, "a recording", 100000, "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<std::unique_ptr<sampler::DeviceClaim>>(third));
}

// A state file whose settings were put back is gone at once, also when this run changes nothing itself:
// left there, it would put back settings that are no longer anyone's.
void TestReceiveSettings::aHealedStateFileIsRemovedAtOnce()
{
    FakeClock clock;
    FakeIrDevice device(clock, LIRC_CAN_REC_MODE2);
    QVERIFY(QDir().mkpath(m_runtime->filePath("quorvane")));
    QFile::setPermissions(m_runtime->filePath("quorvane"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!sampler::writeFileAtomically(stateFile().toStdString(),
                                          sampler::formatSavedSettings({goneProcess(), 28375u, false, false})));

    auto claim = sampler::claimDevice(device, "a recording", 100000, "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<std::unique_ptr<sampler::DeviceClaim>>(claim));
    QCOMPARE(callsOf(device), QStringList{"SET_REC_TIMEOUT 28375"});
    QVERIFY(!QFile::exists(stateFile()));
}

// The lock and the state file of a device live in a folder of the user's alone: in one that others may
// read or write, or one that a link points to, another user could plant a state file that a run would
// take for the device's own settings.
void TestReceiveSettings::aSharedStateFolderIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("link");

    QTest::newRow("readable by all (0755)") << 0755 << false;
    QTest::newRow("writable by the group (0770)") << 0770 << false;
    QTest::newRow("open to others alone (0701)") << 0701 << false;
    QTest::newRow("a link to a private folder") << 0700 << true;
}

void TestReceiveSettings::aSharedStateFolderIsRefused()
{
    QFETCH(int, mode);
    QFETCH(bool, link);

    const QString folder = m_runtime->filePath("quorvane");
    const QString made = link ? m_runtime->filePath("elsewhere") : folder;
    QVERIFY(QDir().mkdir(made));
    QVERIFY(chmod(QFile::encodeName(made).constData(), mode_t(mode)) == 0);
    if (link)
        QVERIFY(QFile::link(made, folder));

    FakeClock clock;
    FakeIrDevice device(clock, receives);
    auto claim = sampler::claimDevice(device, "a recording", 100000, "C1: /dev/lirc0");
    QVERIFY(std::holds_alternative<sampler::Failure>(claim));
    QCOMPARE(std::get<sampler::Failure>(claim).status, EX_CANTCREAT);
    QCOMPARE(QString::fromStdString(std::get<sampler::Failure>(claim).message),
             folder + ": not a folder of this user's alone; the devices' state is not kept there");
    QCOMPARE(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(callsOf(device), QStringList());
}

QTEST_APPLESS_MAIN(TestReceiveSettings)
#include "tst_receivesettings.moc"
