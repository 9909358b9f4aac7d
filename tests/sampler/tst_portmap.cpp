/*
 * Checks the port map. listIrDevices and listIrDevicePaths scan a temporary folder laid out like
 * /sys/class/rc. readPortPins reads the [ports] group of a settings file. devicePathForPort turns
 * a port Cn into a pinned path, the nth device found, or a Failure that says what to choose or
 * plug in. init writes the device folders before each test. The settings file is rewritten by each
 * test that reads it.
 */
#include "portmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates any missing parent folders, then writes the content. A failed QVERIFY here returns only
// from put, but still fails the running test.
void put(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// The port map on a folder laid out like /sys/class/rc.
class TestPortMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void devicesComeInNumberOrder();
    void portsMapToDevicesOrPins_data();
    void portsMapToDevicesOrPins();
    void damagedSettingsLinesAreNamed();
    void aPortWithoutDeviceSaysWhatToChoose_data();
    void aPortWithoutDeviceSaysWhatToChoose();

private:
    // Scans the folder's rc directory and builds device paths under /dev.
    std::vector<sampler::IrDeviceEntry> devices() const
    {
        return sampler::listIrDevices(m_folder.filePath("rc").toStdString(), "/dev");
    }

    // The folder lives as long as the test object, so its files last across test functions; init
    // rewrites the same ones each time.
    QTemporaryDir m_folder;
};

// Only rc2 and rc10 hold a lirc entry with a dev file. rc1 has only an input device, and rcx is
// not named rc plus a number, so the scan must skip both.
void TestPortMap::init()
{
    QVERIFY(m_folder.isValid());
    // rc10's LIRC device is lirc3; the test expects /dev/lirc3 as its path.
    put(m_folder.filePath("rc/rc10/lirc3/dev"), "241:3\n");
    put(m_folder.filePath("rc/rc10/uevent"), "DRV_NAME=mceusb\nDEV_NAME=Media Center Ed. eHome Infrared Remote Transceiver\n");
    put(m_folder.filePath("rc/rc10/protocols"), "lirc [rc-6]\n");
    put(m_folder.filePath("rc/rc2/lirc0/dev"), "241:0\n");
    put(m_folder.filePath("rc/rc2/uevent"), "DRV_NAME=gpio_ir_recv\nDEV_NAME=gpio_ir_recv\n");
    put(m_folder.filePath("rc/rc1/input5/name"), "a receiver whose LIRC device is switched off\n");
    put(m_folder.filePath("rc/rcx/lirc9/dev"), "not an rc device\n");
}

void TestPortMap::devicesComeInNumberOrder()
{
    const auto found = devices();
    QCOMPARE(found.size(), std::size_t(2));
    // rc2 comes before rc10, so the order is numeric; a plain string sort would put "rc10" first.
    QCOMPARE(found[0].rcName, "rc2");
    QCOMPARE(found[0].lircPath, "/dev/lirc0");
    QCOMPARE(found[0].driver, "gpio_ir_recv");
    QCOMPARE(found[1].rcName, "rc10");
    QCOMPARE(found[1].lircPath, "/dev/lirc3");
    QCOMPARE(found[1].name, "Media Center Ed. eHome Infrared Remote Transceiver");
    QCOMPARE(found[1].protocols, "lirc [rc-6]");

    // The paths alone, as a play looks its port up: the same devices in the same order, nothing else read.
    const auto paths = sampler::listIrDevicePaths(m_folder.filePath("rc").toStdString(), "/dev");
    QCOMPARE(paths.size(), found.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QCOMPARE(paths[i].rcName, found[i].rcName);
        QCOMPARE(paths[i].lircPath, found[i].lircPath);
        QVERIFY(paths[i].driver.empty() && paths[i].name.empty() && paths[i].protocols.empty());
    }
}

// Ports count from 1 over the devices in scan order (C1 is /dev/lirc0, C2 is /dev/lirc3) unless
// the [ports] group pins a path.
void TestPortMap::portsMapToDevicesOrPins_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<unsigned>("port");
    QTest::addColumn<QString>("path");

    QTest::newRow("C1 is the first device") << QByteArray() << 1u << "/dev/lirc0";
    QTest::newRow("C2 is the second device") << QByteArray() << 2u << "/dev/lirc3";
    QTest::newRow("a pin wins") << QByteArray("[ports]\nC1 = /dev/ir/by-path/usb-1\n") << 1u << "/dev/ir/by-path/usb-1";
    // CRLF line ends and a # comment line must not stop the pin from being read.
    QTest::newRow("a pin beyond the devices found")
        << QByteArray("# mine\r\n[ports]\r\nC4=/dev/lirc7\r\n") << 4u << "/dev/lirc7";
    QTest::newRow("a port beyond the pad's four, as the advice for it says")
        << QByteArray("[ports]\nC5=/dev/lirc0\n") << 5u << "/dev/lirc0";
    QTest::newRow("a ; comment") << QByteArray("; mine\n[ports]\nC1=/dev/lirc5\n") << 1u << "/dev/lirc5";
    // Keys outside [ports] are ignored, so C1 falls back to the first device.
    QTest::newRow("another group's keys pin nothing") << QByteArray("[other]\nC1=/dev/lirc9\n") << 1u << "/dev/lirc0";
}

void TestPortMap::portsMapToDevicesOrPins()
{
    QFETCH(QByteArray, settings);
    QFETCH(unsigned, port);
    QFETCH(QString, path);

    const QString settingsPath = m_folder.filePath("sampler.conf");
    put(settingsPath, settings);
    const auto pins = sampler::readPortPins(settingsPath.toStdString());
    // Every row's settings are valid, so no warnings are expected.
    QCOMPARE(pins.warnings, std::vector<std::string>{});
    const auto found = sampler::devicePathForPort(port, devices(), pins, settingsPath.toStdString());
    // Every row resolves to a path, so std::get<std::string> must succeed.
    QCOMPARE(QString::fromStdString(std::get<std::string>(found)), path);
}

void TestPortMap::damagedSettingsLinesAreNamed()
{
    const QString settingsPath = m_folder.filePath("sampler.conf");
    put(settingsPath, "[ports]\nC1\nC0=/dev/lirc1\nC2=lirc1\n[ports\nC3=/dev/lirc2\n");
    const auto pins = sampler::readPortPins(settingsPath.toStdString());
    QCOMPARE(pins.warnings.size(), std::size_t(4));
    for (const auto &[index, line] : {std::pair{0, 2}, {1, 3}, {2, 4}, {3, 5}})
        QVERIFY2(pins.warnings[index].starts_with(settingsPath.toStdString() + " line " + std::to_string(line) + ": "),
                 pins.warnings[index].c_str());
    QCOMPARE(pins.paths, (std::map<unsigned, std::string>{{3, "/dev/lirc2"}}));
}

// The first line is all a notification shows: it names what to choose in the pad, or what to plug in, and
// never a device that is not there.
void TestPortMap::aPortWithoutDeviceSaysWhatToChoose_data()
{
    // plugged is how many devices the fake scan returns; port is the one asked for, always beyond
    // them.
    QTest::addColumn<int>("plugged");
    QTest::addColumn<unsigned>("port");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QStringList>("after");

    // The settings path is echoed in the advice on how to pin a port.
    const QString settings = "/home/u/.config/quorvane/sampler.conf";
    QTest::newRow("nothing plugged in")
        << 0 << 2u
        << "C2: no infrared receiver or transmitter is plugged in; plug in one that Linux drives"
        << QStringList{"/sys/class/rc", "mceusb"};
    QTest::newRow("one receiver, the pad's default port")
        << 1 << 2u << "C2 has no infrared device; the one plugged in is C1: choose COM1 under \"Select COM Port\" in the pad"
        << QStringList{"\n  C1 /dev/lirc0 (mceusb, Media Center receiver 1)\nOr give C2 that device, in " + settings
                       + ":\n  [ports]\n  C2=/dev/lirc0"};
    QTest::newRow("two, a port beyond them")
        << 2 << 3u << "C3 has no infrared device; 2 are plugged in, C1 to C2: choose COM1 or COM2 under \"Select COM Port\" in the pad"
        << QStringList{"\n  C1 /dev/lirc0 (mceusb", "\n  C2 /dev/lirc1 (mceusb", "\nOr give C3 one of them, in ",
                       "C3=/dev/lirc0"};
    // Six devices are plugged in, yet only COM1 to COM4 are offered, since the pad lists no more
    // than four ports.
    QTest::newRow("more than the pad's four ports")
        << 6 << 7u << "C7 has no infrared device; 6 are plugged in, C1 to C6: choose COM1, COM2, COM3 or COM4 under \"Select COM Port\" in the pad"
        << QStringList{"\n  C6 /dev/lirc5 (mceusb", "C7=/dev/lirc0"};
}

void TestPortMap::aPortWithoutDeviceSaysWhatToChoose()
{
    QFETCH(int, plugged);
    QFETCH(unsigned, port);
    QFETCH(QString, firstLine);
    QFETCH(QStringList, after);

    // Devices are named rc0, rc1 and so on, with /dev/lircN paths numbered from 0 to match.
    std::vector<sampler::IrDeviceEntry> plugs;
    for (int i = 0; i < plugged; ++i)
        plugs.push_back({"rc" + std::to_string(i), "/dev/lirc" + std::to_string(i), "mceusb",
                         "Media Center receiver " + std::to_string(i + 1), "lirc"});
    // No pins are given, so the port can only resolve to a listed device, and it lies beyond them
    // all.
    const auto found = sampler::devicePathForPort(port, plugs, {}, "/home/u/.config/quorvane/sampler.conf");
    const auto &failure = std::get<sampler::Failure>(found);
    QCOMPARE(failure.status, EX_NOINPUT);
    const QString message = QString::fromStdString(failure.message);
    QCOMPARE(message.section(u'\n', 0, 0), firstLine);
    for (const QString &expected : after)
        QVERIFY2(message.contains(expected), qPrintable(message));
    // /dev/lirc<plugged> would be one past the last device, so the message must never name it.
    QVERIFY2(!message.contains("/dev/lirc" + QString::number(plugged)), qPrintable(message));
    QVERIFY2(!message.contains("LIRC"), qPrintable(message));
}

QTEST_APPLESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
