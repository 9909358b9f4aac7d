/*
 * Tests importing remote files into a folder of numbered button files (buttN.but) and exporting
 * buttons back out to remote formats. init makes a fresh temporary folder current for each test,
 * and cleanup returns to the previous folder, so every relative path in a test lands in an empty
 * folder. The import member and exportedText call importButtons and exportButtons with a memory
 * stream as output and return what was printed, while the notices and the returned failure go back
 * through the reference arguments. Results are read back through text, buttonLabel and sampleOf,
 * which parses a button file the way playback does, and the tests check file contents, printed
 * tables, notices and exit statuses.
 */
#include "commands/exportbuttons.h"
#include "commands/importbuttons.h"
#include "samplefile.h"
#include "textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr const char *flipperFile = "Filetype: IR signals file\nVersion: 1\n"
                                    "#\nname: Power\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n"
                                    "#\nname: Volume \"up\", louder\ntype: parsed\nprotocol: NEC\n"
                                    "address: 04 00 00 00\ncommand: 02 00 00 00\n"
                                    "#\nname: Odd\ntype: raw\nfrequency: 36000\nduty_cycle: 0.33\n"
                                    "data: 3000 1000 200 2500 700 700 1500\n"
                                    "#\nname: Teletext\ntype: parsed\nprotocol: NoSuchProtocol\naddress: 04 00 00 00\n"
                                    "command: 02 00 00 00\n";

std::string text(const QString &path)
{
    auto content = sampler::readWholeFile(path.toStdString());
    // A file that cannot be read gives an empty string, so checks on a button that was never
    // written compare against "" instead of failing in std::get.
    return std::holds_alternative<std::string>(content) ? std::get<std::string>(content) : std::string();
}

void put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// What a button file's signal is, as a play would send it.
sampler::Signal sampleOf(const QString &path)
{
    auto parsed = sampler::parseSampleFile(text(path), path.toStdString());
    // A file that does not parse gives a default Signal, so the comparisons fail cleanly instead
    // of throwing.
    return std::holds_alternative<sampler::Signal>(parsed) ? std::get<sampler::Signal>(parsed) : sampler::Signal{};
}

} // namespace

// Import and export run in the current folder, as the pad's button files are there.
class TestImportExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importFillsFreeButtonsAndNamesWhatItSkips();
    void importStopsAtTheLastButton();
    void signalsPastTheFiftiethAreWithinReach();
    void aFileOfRefusedEntriesCountsThem();
    void aRefusedRemoteCountsEachOfItsCodes();
    void aSignalNoButtonMayHoldIsNamedByItsSource();
    void importingAgainFillsNoSecondButton();
    void aListingOfNothingImportableFails();
    void exportThenImportGivesTheSameSignals_data();
    void exportThenImportGivesTheSameSignals();
    void exportThenImportGivesEveryButtonItsOwnFileBack();
    void exportNamesAreTheNamesImportKept();
    void exportGoesFolderByFolderInButtonOrder();
    void aFlipperDutyCycleIsKeptAsAPercentage_data();
    void aFlipperDutyCycleIsKeptAsAPercentage();
    void aButtonThatCannotBeReadIsNamedAndLeftOut();
    void aWrittenCodeGoesOutAsWritten_data();
    void aWrittenCodeGoesOutAsWritten();
    void aRecordedPressGoesOutAsRecorded_data();
    void aRecordedPressGoesOutAsRecorded();
    void aRawFlipperEntryGoesBackOutRaw_data();
    void aRawFlipperEntryGoesBackOutRaw();

private:
    // Held by unique_ptr so that each init makes a new folder and cleanup can destroy it at a
    // chosen point.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_saved;
    std::string import(sampler::ImportCommand command, std::vector<std::string> &notices,
                       sampler::Result<void> &failure);
};

void TestImportExport::init()
{
    // The folder is created before its path is made current, and the previous current folder is
    // saved first so cleanup can return to it.
    m_folder = std::make_unique<QTemporaryDir>();
    m_saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
}

void TestImportExport::cleanup()
{
    // The current folder is left before the temporary folder is destroyed, so the process is never
    // standing in a folder that has been removed.
    QDir::setCurrent(m_saved);
    m_folder.reset();
}

std::string TestImportExport::import(sampler::ImportCommand command, std::vector<std::string> &notices,
                                     sampler::Result<void> &failure)
{
    char *printed = nullptr;
    std::size_t size = 0;
    // open_memstream collects everything written to out in a malloc'd buffer. printed and size are
    // only updated on flush or close, so fclose must come before the string is built, and the
    // buffer is then freed by the caller.
    std::FILE *out = open_memstream(&printed, &size);
    failure = sampler::importButtons(command, out, notices);
    std::fclose(out);
    const std::string table(printed, size);
    std::free(printed);
    return table;
}

// What export writes of the buttons, its notices and its failure kept.
static QByteArray exportedText(const std::string &format, const std::vector<std::string> &files,
                               std::vector<std::string> &notices, sampler::Result<void> &failure,
                               bool decoded = false)
{
    char *printed = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&printed, &size);
    // The braces build the export command from the format, the button files or folders, and
    // whether decoded codes are asked for.
    failure = sampler::exportButtons({format, files, decoded}, out, notices);
    std::fclose(out);
    const QByteArray exported(printed, qsizetype(size));
    std::free(printed);
    return exported;
}

void TestImportExport::importFillsFreeButtonsAndNamesWhatItSkips()
{
    put("tv.ir", flipperFile);
    put("butt2.but", "Mine     keep it\nscancode nec:0x401\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    // The first field is the button to start from and the second is whether set buttons are
    // written over, as the --from and --replace comment below shows.
    const std::string table = import({1, false, {"tv.ir"}}, notices, failure);

    // butt2 is set, so the three signals go to buttons 1, 3 and 4; the fourth is named and skipped.
    QCOMPARE(text("butt1.but"), std::string("\"Power    Power, from tv.ir\"\n# imported from tv.ir line 4\n"
                                            "scancode nec:0x408\n"));
    QCOMPARE(text("butt2.but"), std::string("Mine     keep it\nscancode nec:0x401\n"));
    // Double quotes in the name become single quotes, and the caption keeps the first 9
    // characters, so "Volume \"up\", louder" shows as "Volume 'u".
    QVERIFY(text("butt3.but").starts_with("\"Volume 'uVolume 'up', louder, from tv.ir\"\n"));
    QCOMPARE(sampler::buttonLabel(text("butt3.but")).caption, std::string("Volume 'u"));
    QCOMPARE(sampler::buttonLabel(text("butt3.but")).tooltip, std::string("Volume 'up', louder, from tv.ir"));
    // The raw entry keeps its 7 durations and its 36000 Hz carrier.
    QCOMPARE(sampleOf("butt4.but").durations, (sampler::Durations{3000, 1000, 200, 2500, 700, 700, 1500}));
    QCOMPARE(sampleOf("butt4.but").carrier, std::optional<std::uint32_t>(36000));
    QVERIFY(!QFile::exists("butt5.but"));
    for (const char *line : {"butt1.but  Power      nec:0x408", "butt3.but", "butt4.but  Odd        raw 7 values",
                             "3 of 4 signals imported."})
        QVERIFY2(table.find(line) != std::string::npos, table.c_str());
    QCOMPARE(notices.size(), std::size_t(1));
    QVERIFY2(notices.front().starts_with("tv.ir line 22: \"Teletext\""), notices.front().c_str());
    // One skipped entry is enough for a failure with EX_DATAERR, even though 3 signals were
    // imported.
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_DATAERR);

    // --replace writes over set buttons; --from starts further up; --again puts signals that buttons 1 and 3
    // hold already on buttons 2 and 3.
    notices.clear();
    // Starting at 2 and replacing: Power goes to button 2, Volume to button 3 and Odd to button 4.
    // --again is needed because buttons 1 and 3 already hold signals imported from these same
    // lines.
    sampler::ImportCommand replacing{2, true, {"tv.ir"}};
    replacing.again = true;
    import(replacing, notices, failure);
    QVERIFY(text("butt2.but").starts_with("\"Power    Power, from tv.ir\""));
    QVERIFY(text("butt4.but").starts_with("\"Odd      Odd, from tv.ir\""));
}

void TestImportExport::importStopsAtTheLastButton()
{
    put("tv.ir", flipperFile);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({49, false, {"tv.ir"}}, notices, failure);
    QVERIFY(QFile::exists("butt49.but") && QFile::exists("butt50.but") && !QFile::exists("butt51.but"));
    QVERIFY(std::find(notices.begin(), notices.end(),
                      "1 signal found no free button from button 49 to 50, from tv.ir line 16 on; import it into "
                      "another folder with --signals 3 (import --list numbers every signal)")
            != notices.end());
    QCOMPARE(failure->status, EX_DATAERR);
    QCOMPARE(QString::fromStdString(failure->message),
             "1 signal was skipped and 1 signal found no free button; the lines above say which and why");
}

// A file longer than the pad: every signal has a number, and any run of them goes into a folder of its
// own; the counts say what happened to each signal, skipped ones included.
void TestImportExport::signalsPastTheFiftiethAreWithinReach()
{
    QByteArray remote = "# a remote of 120 keys and one that cannot be sent\nFiletype: IR signals file\nVersion: 1\n";
    for (int key = 1; key <= 120; ++key) {
        remote += "#\nname: Key " + QByteArray::number(key) + "\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n"
                  "command: " + QByteArray::number(key, 16).rightJustified(2, '0') + " 00 00 00\n";
        if (key == 60)
            remote += "#\nname: Teletext\ntype: parsed\nprotocol: NoSuchProtocol\naddress: 04 00 00 00\ncommand: 01 00 00 00\n";
    }
    put("remote.ir", remote);
    std::vector<std::string> notices;
    sampler::Result<void> failure;

    sampler::ImportCommand list{1, false, {"remote.ir"}};
    list.list = true;
    // The listing covers only signals 59 to 62. Key 59's command 0x3b under address 04 lists as
    // nec:0x43b, and signal 62 is Key 61.
    list.signalNumbers = {{59, 62}};
    const std::string listed = import(list, notices, failure);
    QVERIFY(!failure);
    for (const char *line : {"59      Key 59                    nec:0x43b                       remote.ir line ",
                             "61                                cannot be imported              remote.ir line 365: "
                             "\"Teletext\": protocol",
                             "62      Key 61 ", "3 of 4 signals can be imported."})
        QVERIFY2(listed.find(line) != std::string::npos, listed.c_str());
    // A listing writes no button file.
    QVERIFY(!QFile::exists("butt1.but"));

    put("butt2.but", "Mine     keep it\nscancode nec:0x401\n");
    const std::string table = import({1, false, {"remote.ir"}}, notices, failure);
    QVERIFY2(table.ends_with("\n49 of 121 signals imported.\n"), table.c_str());
    QCOMPARE(QString::fromStdString(notices.back()),
             "71 signals found no free button from button 1 to 50, from remote.ir line 299 on; import them into "
             "another folder with --signals 50-60,62-121 (import --list numbers every signal)");
    QCOMPARE(QString::fromStdString(failure->message),
             "1 signal was skipped and 71 signals found no free button; the lines above say which and why");

    // The advice holds: those numbers fill another folder, the one that cannot be sent named and counted.
    QVERIFY(QDir().mkdir("more") && QDir::setCurrent("more"));
    notices.clear();
    sampler::ImportCommand rest{1, false, {"../remote.ir"}};
    // Signals 50 to 121 are 72 in all. The skipped one takes no button, so 50 buttons are filled
    // and 21 are left over: button 11 is Key 60, button 12 is Key 61, and button 50 is Key 99.
    rest.signalNumbers = {{50, 121}};
    const std::string more = import(rest, notices, failure);
    QVERIFY2(more.ends_with("\n50 of 72 signals imported.\n"), more.c_str());
    for (const auto &[button, caption] : {std::pair{"butt1.but", "Key 50"}, {"butt11.but", "Key 60"}, {"butt12.but", "Key 61"},
                                          {"butt50.but", "Key 99"}})
        QCOMPARE(QString::fromStdString(sampler::buttonLabel(text(button)).caption), caption);
    QCOMPARE(notices.size(), std::size_t(2));
    QVERIFY2(notices[0].starts_with("../remote.ir line 365: \"Teletext\""), notices[0].c_str());
    QCOMPARE(QString::fromStdString(failure->message),
             "1 signal was skipped and 21 signals found no free button; the lines above say which and why");

    // Numbers past the last entry select nothing, and say so.
    notices.clear();
    // Ranges are printed back as written, joined by commas, with a single number standing alone.
    rest.signalNumbers = {{122, 130}, {200, 200}};
    QCOMPARE(QString::fromStdString(import(rest, notices, failure)), "No signals to import.\n");
    QCOMPARE(notices, std::vector<std::string>{"there are no signals 122-130,200: the files' signals are numbered 1 to "
                                               "121 (import --list shows them)"});
    QVERIFY(failure);
    notices.clear();
    // A single missing number takes the singular wording.
    rest.signalNumbers = {{122, 122}};
    import(rest, notices, failure);
    QCOMPARE(notices, std::vector<std::string>{"there is no signal 122: the files' signals are numbered 1 to 121 "
                                               "(import --list shows them)"});
}

// Nothing imports: the count still says how many signals the file held.
void TestImportExport::aFileOfRefusedEntriesCountsThem()
{
    // Twenty entries with an unknown protocol, so each one is skipped and none is imported.
    QByteArray remote = "Filetype: IR signals file\nVersion: 1\n";
    for (int key = 1; key <= 20; ++key)
        remote += "#\nname: K" + QByteArray::number(key) + "\ntype: parsed\nprotocol: Nope\naddress: 04 00 00 00\ncommand: 01 00 00 00\n";
    put("remote.ir", remote);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    const std::string table = import({1, false, {"remote.ir"}}, notices, failure);
    QCOMPARE(QString::fromStdString(table), "None of the 20 signals imported.\n");
    QCOMPARE(notices.size(), std::size_t(20));
    QVERIFY2(notices[0].ends_with("cannot be sent here; skipped"), notices[0].c_str());
    QCOMPARE(QString::fromStdString(failure->message), "20 signals were skipped; the lines above say which and why");

    // A file that holds no code at all is no success either.
    put("empty.json", "{\"manufacturer\": \"Example\", \"commands\": {}}");
    notices.clear();
    QCOMPARE(QString::fromStdString(import({1, false, {"empty.json"}}, notices, failure)), "No signals to import.\n");
    QCOMPARE(notices, std::vector<std::string>{"empty.json line 1: no codes under \"commands\"; skipped"});
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_DATAERR);
}

// A remote refused whole refuses each of its codes: the listing and the import count them alike.
void TestImportExport::aRefusedRemoteCountsEachOfItsCodes()
{
    // The first remote, tv, has full timings and one code. The second, devinput, has no timings,
    // so it is refused whole, and both of its codes count as skipped: 1 of 3.
    put("remotes.conf", "begin remote\n name tv\n bits 16\n flags SPACE_ENC\n header 9000 4500\n one 563 1688\n"
                        " zero 563 563\n ptrail 563\n pre_data_bits 16\n pre_data 0x20DF\n gap 108000\n"
                        " begin codes\n  KEY_POWER 0x10EF\n end codes\nend remote\n"
                        "begin remote\n name devinput\n bits 16\n begin codes\n  KEY_POWER 0x0074\n  KEY_MUTE 0x0071\n"
                        " end codes\nend remote\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    sampler::ImportCommand list{1, false, {"remotes.conf"}};
    list.list = true;
    const std::string listed = import(list, notices, failure);
    QVERIFY2(listed.ends_with("\n1 of 3 signals can be imported.\n"), listed.c_str());
    QVERIFY2(listed.find("2                                 cannot be imported              remotes.conf line 16: remote "
                         "\"devinput\": a driver's own remote: its codes carry no timings\n")
                 != std::string::npos,
             listed.c_str());

    const std::string table = import({1, false, {"remotes.conf"}}, notices, failure);
    QVERIFY2(table.ends_with("\n1 of 3 signals imported.\n"), table.c_str());
    QCOMPARE(QString::fromStdString(failure->message), "2 signals were skipped; the lines above say which and why");
}

// A signal that no button may hold is named by where it came from, not by the button that was never written.
void TestImportExport::aSignalNoButtonMayHoldIsNamedByItsSource()
{
    // A single 600000-microsecond pulse is over the 500000 limit, so no button is written and the
    // notice names the file's line, not a button.
    put("tv.ir", "Filetype: IR signals file\nVersion: 1\n#\nname: Long\ntype: raw\nfrequency: 38000\n"
                 "duty_cycle: 0.33\ndata: 600000 1000 500\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"tv.ir"}}, notices, failure);
    QVERIFY(!QFile::exists("butt1.but"));
    QCOMPARE(notices.size(), std::size_t(1));
    QVERIFY2(notices[0].starts_with("tv.ir line 4: a pulse of 600000 microseconds is longer than 500000")
                 && notices[0].ends_with("; skipped") && notices[0].find("butt") == std::string::npos,
             notices[0].c_str());

    // The listing says so too, as import will.
    sampler::ImportCommand list{1, false, {"tv.ir"}};
    list.list = true;
    const std::string listed = import(list, notices, failure);
    QVERIFY2(listed.find("1       Long                      cannot be imported              tv.ir line 4: a pulse of 600000 "
                         "microseconds is longer than 500000")
                     != std::string::npos
                 && listed.ends_with("\nThe one signal cannot be imported.\n"),
             listed.c_str());
    // A listing that promises nothing fails, as the import would.
    QCOMPARE(failure->status, EX_DATAERR);
}

// The same file imported twice fills no button twice: the signals that buttons hold already, imported from
// the same lines, are named and passed over, and --again puts them on further buttons.
void TestImportExport::importingAgainFillsNoSecondButton()
{
    put("tv.ir", flipperFile);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"tv.ir"}}, notices, failure);
    QVERIFY(QFile::exists("butt3.but") && !QFile::exists("butt4.but"));

    notices.clear();
    // On the second run all three importable signals are already on buttons, so none is imported.
    // Only the unsendable entry counts as skipped in the failure, and signals passed over for
    // being held already do not.
    QCOMPARE(QString::fromStdString(import({1, false, {"tv.ir"}}, notices, failure)), "None of the 4 signals imported.\n");
    QVERIFY(!QFile::exists("butt4.but"));
    QCOMPARE(notices.back(), std::string("buttons 1-3 already hold 3 of these signals, imported from the same lines; "
                                         "not imported again (--again imports them once more)"));
    QCOMPARE(QString::fromStdString(failure->message), "1 signal was skipped; the lines above say which and why");

    // Only the one that was not imported yet goes on a button; a button edited since is a signal of its own.
    QFile::remove("butt2.but");
    // Button 1 now holds the same code under its own label, so it no longer counts as holding the
    // imported Power. Button 2 is free again.
    put("butt1.but", "Mine     keep it\nscancode nec:0x408\n");
    notices.clear();
    // For signals 1 to 3, Power takes button 2 and Odd takes button 4, the first free one. Volume
    // is still on button 3 and is passed over, which is no failure.
    const std::string table = import({1, false, {"tv.ir"}, false, {{1, 3}}}, notices, failure);
    QVERIFY2(table.ends_with("\n2 of 3 signals imported.\n"), table.c_str());
    QVERIFY(text("butt2.but").starts_with("\"Power    Power, from tv.ir\""));
    QVERIFY(text("butt4.but").starts_with("\"Volume 'u"));
    QCOMPARE(notices, std::vector<std::string>{"button 3 already holds one of these signals, imported from the same "
                                               "line; not imported again (--again imports it once more)"});
    QVERIFY(!failure);

    // The same file twice in one run, and --again.
    for (const char *button : {"butt1.but", "butt2.but", "butt3.but", "butt4.but"})
        QFile::remove(button);
    notices.clear();
    // The second copy's entries are numbered 5 to 8. Its signals 5 to 7 repeat the first copy's
    // signals from the same lines, so only 3 of 6 are imported and button 4 stays unwritten.
    QVERIFY2(import({1, false, {"tv.ir", "tv.ir"}, false, {{1, 3}, {5, 7}}}, notices, failure)
                 .ends_with("\n3 of 6 signals imported.\n"),
             notices.back().c_str());
    QVERIFY(!QFile::exists("butt4.but"));
    // With --again, signal 1 goes on the next free button even though button 1 already holds it.
    sampler::ImportCommand again{1, false, {"tv.ir"}, false, {{1, 1}}};
    again.again = true;
    notices.clear();
    QVERIFY(import(again, notices, failure).ends_with("\n1 of 1 signal imported.\n"));
    QCOMPARE(text("butt4.but"), text("butt1.but"));
    QVERIFY(notices.empty() && !failure);
}

// A listing in which nothing can be imported fails, as the import would; one that can succeeds.
void TestImportExport::aListingOfNothingImportableFails()
{
    put("tv.ir", flipperFile);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    sampler::ImportCommand list{1, false, {"tv.ir"}};
    list.list = true;
    // Signal 4 is the unknown-protocol entry.
    list.signalNumbers = {{4, 4}};
    QVERIFY(import(list, notices, failure).ends_with("\nThe one signal cannot be imported.\n"));
    QCOMPARE(failure->status, EX_DATAERR);
    list.signalNumbers = {{1, 4}};
    QVERIFY(import(list, notices, failure).ends_with("\n3 of 4 signals can be imported.\n"));
    QVERIFY(!failure);
    put("empty.json", "{\"manufacturer\": \"Example\", \"commands\": {}}");
    list.files = {"empty.json"};
    list.signalNumbers.clear();
    // section(-2) keeps the last line and the empty section after its newline, so the comparison
    // includes the trailing newline.
    QCOMPARE(QString::fromStdString(import(list, notices, failure)).section(u'\n', -2), "No signals to import.\n");
    QCOMPARE(failure->status, EX_DATAERR);
}

void TestImportExport::exportThenImportGivesTheSameSignals_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("tolerance"); // microseconds that the format's own rounding may move a value

    QTest::newRow("flipper") << "flipper" << 0;
    QTest::newRow("pronto: carrier periods") << "pronto" << 30;
    QTest::newRow("lircd") << "lircd" << 0;
    QTest::newRow("broadlink: ticks of 30.45 us") << "broadlink" << 31;
    QTest::newRow("sendir: carrier periods") << "sendir" << 30;
}

void TestImportExport::exportThenImportGivesTheSameSignals()
{
    QFETCH(QString, format);
    QFETCH(int, tolerance);
    put("tv.ir", flipperFile);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"tv.ir"}}, notices, failure);
    const QStringList buttons{"butt1.but", "butt2.but", "butt3.but"};

    char *printed = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&printed, &size);
    notices.clear();
    std::vector<std::string> files;
    for (const QString &button : buttons)
        files.push_back(button.toStdString());
    failure = sampler::exportButtons({format.toStdString(), files}, out, notices);
    std::fclose(out);
    const QByteArray exported(printed, qsizetype(size));
    std::free(printed);
    QVERIFY2(!failure, notices.empty() ? "" : notices.front().c_str());

    QVERIFY(QDir().mkdir("again"));
    put("again/exported", exported);
    QVERIFY(QDir::setCurrent("again"));
    import({1, false, {"exported"}}, notices, failure);
    QVERIFY2(!failure, exported.constData());
    // A format may group the signals (lircd.conf by carrier) and fit their names: the same signals come
    // back, in any order.
    auto samples = [&buttons](const QString &folder) {
        std::vector<sampler::Signal> found;
        for (const QString &button : buttons)
            found.push_back(sampleOf(folder + button));
        // Sorting by durations makes the comparison independent of the order in which a format
        // writes its signals.
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.durations < b.durations; });
        return found;
    };
    // "../" holds the buttons from the first import, and the current folder holds those
    // re-imported from the export.
    const auto before = samples("../"), after = samples("");
    for (std::size_t signal = 0; signal < before.size(); ++signal) {
        QCOMPARE(after[signal].durations.size(), before[signal].durations.size());
        for (std::size_t i = 0; i < before[signal].durations.size(); ++i)
            QVERIFY2(std::abs(int(after[signal].durations[i]) - int(before[signal].durations[i])) <= tolerance,
                     qPrintable(QStringLiteral("signal %1 value %2: %3, was %4")
                                    .arg(signal).arg(i).arg(after[signal].durations[i]).arg(before[signal].durations[i])));
    }
}

// Export in whatever order the shell lists the buttons, then import into an empty folder: every button
// gets its own file back, its whole name and its duty cycle kept.
void TestImportExport::exportThenImportGivesEveryButtonItsOwnFileBack()
{
    QByteArray remote = "Filetype: IR signals file\nVersion: 1\n";
    for (int key = 1; key <= 20; ++key) {
        // "Display off" and "Display on" share the 9-character caption "Display o", so only the
        // whole name kept in the tooltip tells them apart.
        const QByteArray name = key == 3 ? "Display off" : key == 4 ? "Display on" : "Key " + QByteArray::number(key);
        remote += "#\nname: " + name + '\n';
        if (key == 5 || key == 6)
            remote += "type: raw\nfrequency: 38000\nduty_cycle: " + QByteArray(key == 5 ? "0.25" : "0.400000")
                      + "\ndata: 3000 1000 200 2500 700 700 " + QByteArray::number(1500 + key) + '\n';
        else
            remote += "type: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: "
                      + QByteArray::number(key, 16).rightJustified(2, '0') + " 00 00 00\n";
    }
    put("remote.ir", remote);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"remote.ir"}}, notices, failure);
    QVERIFY(!failure);

    std::vector<std::string> shellOrder; // butt1.but, butt10.but, ..., butt19.but, butt2.but, ...
    // QDir::Name sorts by name, so butt10.but comes right after butt1.but, as the next check
    // confirms.
    for (const QString &file : QDir().entryList({"butt*.but"}, QDir::Files, QDir::Name))
        shellOrder.push_back(file.toStdString());
    QCOMPARE(shellOrder[1], "butt10.but");
    const QByteArray exported = exportedText("flipper", shellOrder, notices, failure);
    QVERIFY(!failure);
    // Exporting the folder gives the same text as the shuffled file list, so export puts buttons
    // in number order itself.
    QCOMPARE(exportedText("flipper", {"."}, notices, failure), exported);
    QVERIFY2(exported.contains("name: Display off\n") && exported.contains("name: Display on\n")
                 && exported.contains("duty_cycle: 0.250000\n"),
             exported.constData());

    QVERIFY(QDir().mkdir("again") && QDir::setCurrent("again"));
    put("exported.ir", exported);
    import({1, false, {"exported.ir"}}, notices, failure);
    QVERIFY(!failure);
    for (int button = 1; button <= 20; ++button) {
        const QString file = QStringLiteral("butt%1.but").arg(button);
        const auto before = sampler::buttonLabel(text("../" + file)), after = sampler::buttonLabel(text(file));
        QCOMPARE(QString::fromStdString(after.caption), QString::fromStdString(before.caption));
        // The tooltip names the source file, which is exported.ir on the second import, so it is
        // mapped back before comparing.
        QCOMPARE(QString::fromStdString(after.tooltip).replace("exported.ir", "remote.ir"),
                 QString::fromStdString(before.tooltip));
        const sampler::Signal was = sampleOf("../" + file), is = sampleOf(file);
        QCOMPARE(is.durations, was.durations);
        QCOMPARE(is.carrier, was.carrier);
        QCOMPARE(is.dutyCycle, was.dutyCycle);
    }
    QCOMPARE(sampleOf("butt5.but").dutyCycle, std::optional(0.25));
    QCOMPARE(sampleOf("butt6.but").dutyCycle, std::optional(0.4));
}

// The whole name goes out, ", from" in it or in its file's name; a caption edited since import goes out
// as the pad shows it.
void TestImportExport::exportNamesAreTheNamesImportKept()
{
    put("TV, from 2010.ir", "Filetype: IR signals file\nVersion: 1\n#\nname: Power, from the shop\ntype: parsed\n"
                            "protocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"TV, from 2010.ir"}}, notices, failure);
    QVERIFY(!failure);
    QByteArray button = QByteArray::fromStdString(text("butt1.but"));
    // The 9-character caption "Power, fr" is replaced by "On" padded to 9, keeping the leading
    // quote. The exported name must then be the edited caption, while the untouched button still
    // gives its whole name.
    put("butt2.but", QByteArray(button).replace("\"Power, fr", "\"On       "));
    const QByteArray exported = exportedText("flipper", {"butt1.but", "butt2.but"}, notices, failure);
    QVERIFY(!failure);
    QVERIFY2(exported.contains("name: Power, from the shop\ntype: parsed") && exported.contains("name: On\ntype: parsed"),
             exported.constData());
}

// Buttons of two folders, as the rest of a long remote fills a second one: each folder's buttons by
// number, the folders in the order first named.
void TestImportExport::exportGoesFolderByFolderInButtonOrder()
{
    QVERIFY(QDir().mkdir("tv") && QDir().mkdir("tv-more"));
    for (const char *folder : {"tv", "tv-more"}) {
        for (int button = 1; button <= 2; ++button)
            put(QStringLiteral("%1/butt%2.but").arg(folder).arg(button),
                QStringLiteral("%1 %2\nscancode nec:0x40%2\n").arg(folder).arg(button).toUtf8());
    }
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    // tv-more/butt1.but is named alone and again through its folder, so it goes out twice, and the
    // second copy is named tv-more_1_2. tv comes first because it is named first.
    const QByteArray exported = exportedText("pronto", {"tv/butt2.but", "tv-more/butt1.but", "tv/butt1.but", "tv-more"},
                                             notices, failure);
    QVERIFY(!failure);
    QStringList names;
    for (const QByteArray &line : exported.split('\n')) {
        if (line.startsWith("tv"))
            names << QString::fromUtf8(line);
    }
    QCOMPARE(names, (QStringList{"tv_1", "tv_2", "tv-more_1", "tv-more_1_2", "tv-more_2"}));
}

// Flipper's duty cycle, a fraction, is kept as the button file's whole percent where one says it; any other
// text, or one that rounds to none or to all, leaves the device's own.
void TestImportExport::aFlipperDutyCycleIsKeptAsAPercentage_data()
{
    QTest::addColumn<QByteArray>("duty");
    QTest::addColumn<QByteArray>("line"); // in the button file; empty: none

    // 0.25 keeps 25 percent and 0.330000 keeps 33. 0.004 rounds to 0 and 0.996 rounds to 100, so
    // neither is kept.
    QTest::newRow("a quarter") << QByteArray("0.25") << QByteArray("duty_cycle 25\n");
    QTest::newRow("a third, as Flipper writes it") << QByteArray("0.330000") << QByteArray("duty_cycle 33\n");
    QTest::newRow("rounds to none") << QByteArray("0.004") << QByteArray();
    QTest::newRow("rounds to all") << QByteArray("0.996") << QByteArray();
    QTest::newRow("a percentage, not a fraction") << QByteArray("33") << QByteArray();
    QTest::newRow("not a number") << QByteArray("0.33x") << QByteArray();
}

void TestImportExport::aFlipperDutyCycleIsKeptAsAPercentage()
{
    QFETCH(QByteArray, duty);
    QFETCH(QByteArray, line);
    put("tv.ir", "Filetype: IR signals file\nVersion: 1\n#\nname: Odd\ntype: raw\nfrequency: 36000\nduty_cycle: " + duty
                     + "\ndata: 3000 1000 200\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"tv.ir"}}, notices, failure);
    QVERIFY(!failure);
    const std::string button = text("butt1.but");
    // The button has a duty_cycle line exactly when the row expects one, and the timings are
    // imported either way.
    QCOMPARE(button.find("duty_cycle") != std::string::npos, !line.isEmpty());
    QVERIFY2(line.isEmpty() || button.find(line.toStdString()) != std::string::npos, button.c_str());
    QCOMPARE(sampleOf("butt1.but").durations, (sampler::Durations{3000, 1000, 200}));
}

// A recording goes out as recorded, at the carrier measured, whatever it decodes as; asked for decoded
// codes, one press of one code goes out as that code, its exact timings at its protocol's carrier.
void TestImportExport::aRecordedPressGoesOutAsRecorded_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<QByteArray>("expected"); // in the exported lircd.conf

    // Each pulse is 10 us longer than NEC's and each space 10 us shorter: 9000 becomes 9010, 4500
    // becomes 4490, 563 becomes 573 as a pulse and 553 as a space, and 1688 becomes 1678.
    const QByteArray recorded("  frequency 36100\n  gap 100000\n  begin raw_codes\n    name Power\n"
                              "      9010 4490 573 553 573 553 573 1678\n");
    QTest::newRow("one press") << 1 << false << recorded;
    QTest::newRow("a held key") << 2 << false << recorded;
    QTest::newRow("one press, decoded codes asked for")
        << 1 << true
        << QByteArray("  frequency 38000\n  gap 100000\n  begin raw_codes\n    name Power\n"
                      "      9000 4500 563 563 563 563 563 1688\n");
    // A held key is more than one press of one code, so even when decoded codes are asked for it
    // goes out as recorded.
    QTest::newRow("a held key, decoded codes asked for") << 2 << true << recorded;
}

void TestImportExport::aRecordedPressGoesOutAsRecorded()
{
    QFETCH(int, frames);
    QFETCH(bool, decoded);
    QFETCH(QByteArray, expected);

    // As a receiver gives it: pulses 10 us longer, spaces 10 us shorter, the carrier as measured.
    const sampler::Durations frame = *sampler::encode({"nec", 0x408});
    QByteArray button = "Power    recorded\ncarrier 36100\n";
    for (int copy = 0; copy < frames; ++copy) {
        if (copy > 0)
            button += "space 40000\n";
        for (std::size_t i = 0; i < frame.size(); ++i)
            button += (i % 2 ? "space " : "pulse ") + QByteArray::number(i % 2 ? frame[i] - 10 : frame[i] + 10) + '\n';
    }
    put("butt1.but", button);

    std::vector<std::string> notices;
    sampler::Result<void> failure;
    const QByteArray exported = exportedText("lircd", {"butt1.but"}, notices, failure, decoded);
    QVERIFY(!failure);
    QVERIFY2(exported.contains(expected), exported.constData());
}

// A raw Flipper entry whose timings decode (NEC's, RCA's at 38 kHz) goes back out raw: its carrier, duty
// cycle and timings as imported, not a parsed entry re-rendered at the protocol's carrier.
void TestImportExport::aRawFlipperEntryGoesBackOutRaw_data()
{
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("NEC's frame") << QByteArray("9024 4512 564 564 564 1692 564 564 564 564 564 564 564 564 564 564 "
                                               "564 564 564 1692 564 1692 564 564 564 1692 564 1692 564 1692 564 1692 "
                                               "564 1692 564 564 564 564 564 564 564 1692 564 564 564 564 564 564 564 "
                                               "564 564 1692 564 1692 564 1692 564 564 564 1692 564 1692 564 1692 564 "
                                               "1692 564");
    QTest::newRow("RCA's frame") << QByteArray("3680 3680 460 1840 460 1840 460 1840 460 1840 460 920 460 920 460 1840 "
                                               "460 920 460 1840 460 920 460 1840 460 920 460 920 460 920 460 920 460 "
                                               "920 460 1840 460 1840 460 920 460 1840 460 920 460 1840 460 920 460 "
                                               "1840 460");
}

void TestImportExport::aRawFlipperEntryGoesBackOutRaw()
{
    QFETCH(QByteArray, data);
    // The raw entry at 38000 Hz with a 0.400000 duty cycle must come back out byte for byte as
    // raw.
    put("tv.ir", "Filetype: IR signals file\nVersion: 1\n#\nname: Power\ntype: raw\nfrequency: 38000\n"
                 "duty_cycle: 0.400000\ndata: " + data + "\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    import({1, false, {"tv.ir"}}, notices, failure);
    QVERIFY(!failure);
    const QByteArray exported = exportedText("flipper", {"butt1.but"}, notices, failure);
    QVERIFY(!failure);
    QVERIFY2(exported.contains("name: Power\ntype: raw\nfrequency: 38000\nduty_cycle: 0.400000\ndata: " + data + '\n'),
             exported.constData());
}

// A button that holds one code line goes out as that code, not as the protocol above it in the table that
// sends the same frame at another carrier (NEC's at 38 kHz, Emerson's at 36.7).
void TestImportExport::aWrittenCodeGoesOutAsWritten_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Pioneer, Flipper's own protocol")
        << QByteArray("Power\n# from a code list\ncode Pioneer D=170 F=28\n") << "flipper"
        << QByteArray("protocol: Pioneer\naddress: AA 00 00 00\ncommand: 1C 00 00 00\n");
    // ScAtl-6 has to go out at its own 57600 Hz carrier.
    QTest::newRow("ScAtl-6 at its carrier") << QByteArray("Power\ncode ScAtl-6 D=5 F=23\n") << "sendir"
                                            << QByteArray("sendir,1:1,1,57600,1,1,195,195,49,146,");
}

void TestImportExport::aWrittenCodeGoesOutAsWritten()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    put("butt1.but", button);
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    const QByteArray exported = exportedText(format.toStdString(), {"butt1.but"}, notices, failure);
    QVERIFY(!failure);
    QVERIFY2(exported.contains(expected), exported.constData());
}

// A button whose body cannot be read is named with its line and left out; the others still go out.
void TestImportExport::aButtonThatCannotBeReadIsNamedAndLeftOut()
{
    put("butt1.but", "Power\ncode NEC1 D=4 F=256\n");
    put("butt2.but", "Mute\nscancode nec:0x409\n");
    std::vector<std::string> notices;
    sampler::Result<void> failure;
    const QByteArray exported = exportedText("pronto", {"butt1.but", "butt2.but"}, notices, failure);
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_DATAERR);
    QCOMPARE(notices.size(), std::size_t(1));
    QVERIFY2(notices[0].starts_with("butt1.but line 2: code \"NEC1 D=4 F=256\"") && notices[0].ends_with("; left out"),
             notices[0].c_str());
    // The Mute button is still exported even though the export as a whole fails.
    QVERIFY2(exported.contains("Mute\n900A"), exported.constData());
}

QTEST_APPLESS_MAIN(TestImportExport)
#include "tst_importexport.moc"
