/*
 * Tests how the sampler handles codes whose frames carry a toggle bit. It checks that decode
 * counts a changed toggle as a new press, that nextPress flips the toggle from the last play, that
 * mayHaveToggle lets through every signal decode finds with a toggle, and that the last toggle is
 * kept per port in a state file under XDG_STATE_HOME. framesOf builds the signals by encoding one
 * frame per toggle and putting a gap before each later frame. Each data function feeds rows
 * through QTest columns into the test of the same name. The state-file test changes HOME and
 * XDG_STATE_HOME and puts them back before it compares.
 */
#include "commands/toggles.h"

#include <QTemporaryDir>
#include <QTest>

using sampler::Durations;
using sampler::Scancode;

namespace {

// Frames of one code as a held key sends them: each `toggles` entry is one frame with that toggle bit.
Durations framesOf(const Scancode &code, const std::vector<bool> &toggles)
{
    // Starts empty so that the first frame gets no gap before it.
    Durations signal;
    for (const bool toggle : toggles) {
        // Dereferenced unchecked, so callers pass only codes that encode in their protocol with
        // either toggle.
        const Durations frame = *sampler::encode(code, toggle);
        // Summed in 64 bits so that a frame's durations cannot overflow while they are added.
        std::uint64_t length = 0;
        for (const std::uint32_t value : frame)
            length += value;
        // The gap before a frame is the protocol's period less that frame's own length, so a
        // period of 100000 us and a frame of 25000 give a space of 75000 before it.
        if (!signal.empty())
            signal.push_back(std::uint32_t(*sampler::protocolPeriod(code.protocol) - length));
        signal.insert(signal.end(), frame.begin(), frame.end());
    }
    return signal;
}

} // namespace

// QTest runs each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name.
class TestToggles : public QObject
{
    Q_OBJECT

private slots:
    void aChangedToggleIsANewPress_data();
    void aChangedToggleIsANewPress();
    void eachPlayFlipsTheToggle_data();
    void eachPlayFlipsTheToggle();
    void noCodeWithAToggleGetsPastTheSieve_data();
    void noCodeWithAToggleGetsPastTheSieve();
    void theLastTogglePerPortIsKept();
    void theStateFileFollowsXdgStateHome_data();
    void theStateFileFollowsXdgStateHome();
};

// The presses column counts runs of equal toggles and repeats counts the frames past the first in
// each run: {true, true, false} is two runs, so 2 presses and 1 repeat.
void TestToggles::aChangedToggleIsANewPress_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<std::vector<bool>>("toggles");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<QString>("said"); // behind the code, as the recording's comment says it

    // Every pattern is repeated for each of these four protocols.
    for (const char *protocol : {"rc5", "rc6_0", "rc5x_20", "rc5_sz"}) {
        QTest::addRow("%s: one frame", protocol) << protocol << std::vector<bool>{true} << 1 << 0 << "";
        QTest::addRow("%s: a held key", protocol) << protocol << std::vector<bool>{false, false, false} << 1 << 2
                                                  << ", and 2 repeats";
        QTest::addRow("%s: pressed twice", protocol) << protocol << std::vector<bool>{false, true} << 2 << 0
                                                     << ", pressed 2 times";
        QTest::addRow("%s: held, then pressed again", protocol) << protocol << std::vector<bool>{true, true, false}
                                                                << 2 << 1 << ", pressed 2 times, and 1 repeat";
        QTest::addRow("%s: pressed three times", protocol) << protocol << std::vector<bool>{false, true, false}
                                                           << 3 << 0 << ", pressed 3 times";
        QTest::addRow("%s: pressed, then pressed again and held", protocol)
            << protocol << std::vector<bool>{false, true, true} << 2 << 1 << ", pressed 2 times, and 1 repeat";
    }
}

void TestToggles::aChangedToggleIsANewPress()
{
    QFETCH(QString, protocol);
    QFETCH(std::vector<bool>, toggles);
    QFETCH(int, presses);
    QFETCH(int, repeats);
    QFETCH(QString, said);

    // The same code whichever toggle its frames carry.
    const Scancode code{protocol.toStdString(), 0x10c};
    const auto decoded = sampler::decode(framesOf(code, toggles));
    QVERIFY(decoded);
    QCOMPARE(decoded->scancode, code);
    // The toggle reported is the one the first frame carries.
    QCOMPARE(decoded->toggle, std::optional<bool>(toggles.front()));
    QCOMPARE(int(decoded->presses), presses);
    QCOMPARE(int(decoded->repeats), repeats);
    // The text is the scancode's own text followed by the said suffix, which is empty for a single
    // frame.
    QCOMPARE(QString::fromStdString(sampler::decodedText(*decoded, false)),
             QString::fromStdString(sampler::scancodeText(code)) + said);
}

// The last column is what the callback returns as the previous play's toggle, and sent is the
// toggle nextPress is expected to give.
void TestToggles::eachPlayFlipsTheToggle_data()
{
    QTest::addColumn<Durations>("recorded");
    QTest::addColumn<std::optional<bool>>("last");
    QTest::addColumn<std::optional<bool>>("sent"); // none: sent as recorded, without a toggle

    const Scancode rc5{"rc5", 0x1e0c}, rc6{"rc6_0", 0x800c};
    // With no earlier play, the recorded toggle is the one sent.
    QTest::newRow("rc5, no play before: as recorded") << framesOf(rc5, {true}) << std::optional<bool>()
                                                      << std::optional<bool>(true);
    QTest::newRow("rc5, after a play of 1") << framesOf(rc5, {true}) << std::optional<bool>(true)
                                            << std::optional<bool>(false);
    QTest::newRow("rc5 held, after a play of 0") << framesOf(rc5, {false, false}) << std::optional<bool>(false)
                                                 << std::optional<bool>(true);
    QTest::newRow("rc6_0, after a play of 0") << framesOf(rc6, {false}) << std::optional<bool>(false)
                                              << std::optional<bool>(true);
    QTest::newRow("nec has no toggle") << *sampler::encode({"nec", 0x408}) << std::optional<bool>(false)
                                       << std::optional<bool>();
    // Two presses (true, then false), and last is false, so true is sent, and the frames are all
    // rewritten to true because the recording holds two presses.
    QTest::newRow("rc5 pressed twice, the first toggle the one to send: one toggle for every frame")
        << framesOf(rc5, {true, false}) << std::optional<bool>(false) << std::optional<bool>(true);
    QTest::newRow("rc6_0 pressed three times, after a play of 1")
        << framesOf(rc6, {false, true, false}) << std::optional<bool>(true) << std::optional<bool>(false);
    // Two different scancodes joined by an 89000 us space; this signal goes out unchanged and
    // without a toggle.
    Durations twoCodes = *sampler::encode(rc5, false);
    const Durations another = *sampler::encode({"rc5", 0x1e0d}, false);
    twoCodes.push_back(89000);
    twoCodes.insert(twoCodes.end(), another.begin(), another.end());
    QTest::newRow("rc5, two codes: sent as recorded, which keeps both") << twoCodes << std::optional<bool>(false)
                                                                        << std::optional<bool>();
    // Durations that decode finds no code in.
    QTest::newRow("unknown signals are sent as they are") << Durations{3000, 1000, 200, 2500, 700, 700, 1500}
                                                          << std::optional<bool>(true) << std::optional<bool>();
}

void TestToggles::eachPlayFlipsTheToggle()
{
    QFETCH(Durations, recorded);
    QFETCH(std::optional<bool>, last);
    QFETCH(std::optional<bool>, sent);

    const sampler::Signal sample{recorded, 36000, std::nullopt};
    int asked = 0;
    // The callback counts its calls so that the test can check when the last toggle is read.
    const sampler::Press press = sampler::nextPress(sample, [&] {
        ++asked;
        return last;
    });
    QCOMPARE(press.toggle, sent);
    QCOMPARE(asked, sent ? 1 : 0); // the last toggle is read only for a press that sends one
    QCOMPARE(press.signal.carrier, sample.carrier);
    const auto before = sampler::decode(recorded);
    const auto after = sampler::decode(press.signal.durations);
    // The durations stay as recorded when no toggle is sent, or when the recording is already one
    // press with the toggle to send, as in the first row: one frame of true, with true sent.
    if (!sent || (before && before->toggle == sent && before->presses == 1)) {
        QCOMPARE(press.signal.durations, recorded); // a recording goes out as it was when it can
        return;
    }
    // One press: every frame the same toggle, as many frames as recorded.
    QVERIFY(after);
    QCOMPARE(after->scancode, before->scancode);
    QCOMPARE(after->toggle, sent);
    QCOMPARE(after->presses, std::size_t(1));
    // The frame count is kept: {false, true, false} is 3 presses and 0 repeats before, so it
    // becomes 1 press and 2 repeats after.
    QCOMPARE(after->repeats + 1, before->repeats + before->presses);
}

// One row for every protocol name, including ones without a toggle; the test itself skips those.
void TestToggles::noCodeWithAToggleGetsPastTheSieve_data()
{
    QTest::addColumn<QString>("protocol");
    for (const std::string_view name : sampler::protocolNames())
        QTest::newRow(std::string(name).c_str()) << QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A play sends what mayHaveToggle turns away as recorded: it must turn away no signal whose first code
// decode finds with a toggle, read from the start, behind a glitch, or put right for a receiver's skew.
void TestToggles::noCodeWithAToggleGetsPastTheSieve()
{
    QFETCH(QString, protocol);
    // Each of four scancodes with each toggle, skipping any pair that the protocol cannot encode.
    for (const std::uint64_t code : {0x0ull, 0x10cull, 0x1e0cull, 0x800f040cull}) {
        for (const bool toggle : {false, true}) {
            const Scancode scancode{protocol.toStdString(), code};
            if (!sampler::encode(scancode, toggle))
                continue;
            // Two frames of one toggle, then a third flipped, so decode sees a second press.
            const Durations held = framesOf(scancode, {toggle, toggle, !toggle});
            // A short pulse and a long space ahead of the frames.
            Durations afterGlitch{100, 7000};
            afterGlitch.insert(afterGlitch.end(), held.begin(), held.end());
            Durations skewed = held;
            // Pulses, at even indices, grow by 100 us; spaces shrink by 100 but never below 50,
            // since 120 becomes max(120, 150) - 100 = 50 and 800 becomes 700.
            for (std::size_t i = 0; i < skewed.size(); ++i)
                skewed[i] = i % 2 == 0 ? skewed[i] + 100 : std::max(skewed[i], 150u) - 100;
            for (const Durations &signal : {framesOf(scancode, {toggle}), held, afterGlitch, skewed}) {
                const auto decoded = sampler::decode(signal);
                // Only signals that decode finds with a toggle, in a protocol that toggles, must
                // pass the sieve.
                if (decoded && decoded->toggle && sampler::protocolToggles(decoded->scancode.protocol))
                    QVERIFY2(sampler::mayHaveToggle(signal), sampler::decodedText(*decoded, false).c_str());
            }
        }
    }
}

void TestToggles::theLastTogglePerPortIsKept()
{
    QTemporaryDir folder;
    // The state and program folders do not yet exist inside the fresh temporary folder.
    const std::string path = folder.filePath("state/quorvane/toggles").toStdString();
    QCOMPARE(sampler::lastToggle(path, 1), std::optional<bool>());
    sampler::saveToggle(path, 1, true);
    sampler::saveToggle(path, 12, false);
    // A later save for a port replaces its earlier one, while port 12 keeps its own.
    sampler::saveToggle(path, 1, false);
    QCOMPARE(sampler::lastToggle(path, 1), std::optional<bool>(false));
    QCOMPARE(sampler::lastToggle(path, 12), std::optional<bool>(false));
    QCOMPARE(sampler::lastToggle(path, 2), std::optional<bool>());

    QFile damaged(QString::fromStdString(path));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each line is C, a port and a bit; only "C3 1" is well formed, so ports 1 and 2 read back as
    // none.
    damaged.write("C1 2\nC2 1 x\nC3 1\nnothing\n");
    damaged.close();
    // Port 1's earlier false is gone because the file was truncated.
    QCOMPARE(sampler::lastToggle(path, 1), std::optional<bool>());
    QCOMPARE(sampler::lastToggle(path, 2), std::optional<bool>());
    QCOMPARE(sampler::lastToggle(path, 3), std::optional<bool>(true));
}

// An absolute XDG_STATE_HOME holds the state; an empty or relative one counts as unset, as the XDG base
// directories say.
void TestToggles::theStateFileFollowsXdgStateHome_data()
{
    // The marker "-" stands for unset, since an empty value is a case of its own.
    QTest::addColumn<QByteArray>("stateHome"); // "-": unset
    QTest::addColumn<QString>("path");

    QTest::newRow("absolute") << QByteArray("/srv/state") << "/srv/state/quorvane/toggles";
    QTest::newRow("unset") << QByteArray("-") << "/home/someone/.local/state/quorvane/toggles";
    QTest::newRow("empty") << QByteArray("") << "/home/someone/.local/state/quorvane/toggles";
    QTest::newRow("relative") << QByteArray("state") << "/home/someone/.local/state/quorvane/toggles";
}

void TestToggles::theStateFileFollowsXdgStateHome()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, path);

    // wasSet tells unset apart from set but empty, which qgetenv alone returns the same way.
    const QByteArray home = qgetenv("HOME"), saved = qgetenv("XDG_STATE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    qputenv("HOME", "/home/someone");
    if (stateHome == "-")
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    // Read while the test's values are in place, between setting and restoring them.
    const QString found = QString::fromStdString(sampler::toggleStatePath());
    // Both variables are restored before QCOMPARE, because a failing comparison returns from the
    // test at once.
    qputenv("HOME", home);
    if (wasSet)
        qputenv("XDG_STATE_HOME", saved);
    else
        qunsetenv("XDG_STATE_HOME");
    QCOMPARE(found, path);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestToggles)
#include "tst_toggles.moc"
