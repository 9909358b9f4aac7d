/*
 * Tests LoadSettings, SaveSettings and openUserSettings with QSettings INI files. Most tests open
 * a store file in a fresh temporary folder made by init; the user-store tests instead point
 * XDG_CONFIG_HOME and XDG_CONFIG_DIRS at two subfolders of m_config, set in initTestCase and
 * restored in cleanupTestCase. The four tokens are kept as text and formsize as a number: the
 * tests cover the defaults, exact round trips of strings that INI gives meaning to, hand-edited
 * files, formsize's conversion to and from text, and a save that fails, warns with the path and
 * leaves the earlier file.
 */
#include "core/settings.h"

#include "environmentoverride.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void emptyStoreGivesDefaultsAndSavesThem();
    void userStoreLivesInTheConfigFolder();
    void userStoreReadsNoOtherSettingsFile();
    void textsRoundTripExactly_data();
    void textsRoundTripExactly();
    void handEditedTexts_data();
    void handEditedTexts();
    void formsizeSurvivesLoadSaveLoad_data();
    void formsizeSurvivesLoadSaveLoad();
    void unwritableStoreKeepsTheEarlierFileAndSaysWhy();
    void storeUnderAFileSaysWhy();

private:
    QString storePath() const { return m_dir->filePath("quorvane.conf"); }
    void writeStoreFile(const QByteArray &contents) const;
    PadState load() const;
    void save(const PadState &state) const;
    static void writeFile(const QString &path, const QByteArray &contents);

    // Replaced in init, so each test starts without a store file; QTemporaryDir removes the old
    // folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The store finds its folders once per process, so the user's and the system's configuration
    // folders are the same for every test.
    QTemporaryDir m_config;
    QString userConfig() const { return m_config.filePath("user"); }
    QString systemConfig() const { return m_config.filePath("system"); }
    // Held in optionals so they are set only after m_config is valid, and undone, in reverse
    // order, at cleanup.
    std::optional<EnvironmentOverride> m_userConfigHome;
    std::optional<EnvironmentOverride> m_systemConfigDirs;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_config.isValid());
    // encodeName turns the path into the byte encoding the environment expects.
    m_userConfigHome.emplace("XDG_CONFIG_HOME", QFile::encodeName(userConfig()));
    m_systemConfigDirs.emplace("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig()));
}

void TestSettings::cleanupTestCase()
{
    m_systemConfigDirs.reset();
    m_userConfigHome.reset();
}

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettings::writeStoreFile(const QByteArray &contents) const
{
    writeFile(storePath(), contents);
}

void TestSettings::writeFile(const QString &path, const QByteArray &contents)
{
    // Creates the parent folders first, so configuration subfolders can be seeded too.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

PadState TestSettings::load() const
{
    QSettings store(storePath(), QSettings::IniFormat);
    PadState state;
    // LoadSettings' result is ignored here; tests that need it call it directly.
    LoadSettings(state, store);
    return state;
}

void TestSettings::save(const PadState &state) const
{
    QSettings store(storePath(), QSettings::IniFormat);
    // SaveSettings reports success as a bool; a failed save fails the test.
    QVERIFY(SaveSettings(state, store));
}

void TestSettings::emptyStoreGivesDefaultsAndSavesThem()
{
    const PadState state = load();
    QCOMPARE(state.port, " C2");
    QCOMPARE(state.silentcount, " !100");
    QCOMPARE(state.samplesize, " =2560");
    QCOMPARE(state.timeoutcursorposition, " +1500");
    QCOMPARE(state.formsize, 0.0);

    save(state);
    QSettings store(storePath(), QSettings::IniFormat);
    store.beginGroup("Startup");
    // Exactly five keys under Startup; formsize 0 is written as text with a leading blank, " 0".
    QCOMPARE(store.childKeys().size(), 5);
    QCOMPARE(store.value("port").toString(), " C2");
    QCOMPARE(store.value("silentcount").toString(), " !100");
    QCOMPARE(store.value("samplesize").toString(), " =2560");
    QCOMPARE(store.value("timeoutcursorposition").toString(), " +1500");
    QCOMPARE(store.value("formsize").toString(), " 0");
}

void TestSettings::userStoreLivesInTheConfigFolder()
{
    QCOMPARE(openUserSettings()->fileName(), userConfig() + "/quorvane/quorvane.conf");
}

// Settings files of the whole organization and of the system hold values that the user never chose; what
// is read from them would be written into the user's own file at close.
void TestSettings::userStoreReadsNoOtherSettingsFile()
{
    // Values that all differ from the defaults, so any value read from one of these files would
    // show in the state.
    const QByteArray elsewhere = "[Startup]\nport=\" C4\"\nsilentcount=\" !150\"\nsamplesize=\" =3000\"\n"
                                 "timeoutcursorposition=\" +2000\"\nformsize=2\n";
    // A file directly in the user folder and the system folder's two places, none of them the user
    // store's path.
    const QStringList otherFiles = {userConfig() + "/quorvane.conf", systemConfig() + "/quorvane/quorvane.conf",
                                    systemConfig() + "/quorvane.conf"};
    for (const QString &path : otherFiles)
        writeFile(path, elsewhere);

    PadState state;
    {
        const std::unique_ptr<QSettings> store = openUserSettings();
        QVERIFY(LoadSettings(state, *store));
        QCOMPARE(state.port, " C2");
        QCOMPARE(state.silentcount, " !100");
        QCOMPARE(state.samplesize, " =2560");
        QCOMPARE(state.timeoutcursorposition, " +1500");
        QCOMPARE(state.formsize, 0.0);
        QVERIFY(SaveSettings(state, *store));
    }

    QSettings saved(userConfig() + "/quorvane/quorvane.conf", QSettings::IniFormat);
    QCOMPARE(saved.value("Startup/port").toString(), " C2");
    QCOMPARE(saved.value("Startup/silentcount").toString(), " !100");
    QCOMPARE(saved.value("Startup/samplesize").toString(), " =2560");
    QCOMPARE(saved.value("Startup/timeoutcursorposition").toString(), " +1500");
    QCOMPARE(saved.value("Startup/formsize").toString(), " 0");
}

void TestSettings::textsRoundTripExactly_data()
{
    QTest::addColumn<QString>("text");

    // Each text carries something INI syntax gives meaning to: outer blanks, comma, quotes,
    // backslash, the leading @ that QSettings uses for typed values, =, ;, #, non-ASCII letters
    // and a line feed.
    QTest::newRow("blanks at both ends") << "  C2  ";
    QTest::newRow("empty") << "";
    QTest::newRow("comma") << " !1,2";
    QTest::newRow("double quotes") << " \"C2\" ";
    QTest::newRow("backslash") << " C\\2\\";
    QTest::newRow("leading at sign") << "@Invalid()";
    QTest::newRow("equals and semicolon") << " =25;60 # x";
    QTest::newRow("non-ASCII letters") << " Cé€✓";
    QTest::newRow("line feed") << " C\n2";
}

void TestSettings::textsRoundTripExactly()
{
    QFETCH(QString, text);
    PadState state = load();
    // All four text fields get the same text, so each goes through the same save and load.
    state.port = state.silentcount = state.samplesize = state.timeoutcursorposition = text;
    save(state);

    const PadState loaded = load();
    QCOMPARE(loaded.port, text);
    QCOMPARE(loaded.silentcount, text);
    QCOMPARE(loaded.samplesize, text);
    QCOMPARE(loaded.timeoutcursorposition, text);
}

void TestSettings::handEditedTexts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("silentcount");

    // An empty value is a stored empty text, not a missing key, so no default replaces it.
    QTest::newRow("empty text is a stored value") << QByteArray("silentcount=") << "";
    // QSettings would read an unquoted comma as a list; it still loads as the text 1,2.
    QTest::newRow("unquoted comma is a text") << QByteArray("silentcount=1,2") << "1,2";
    QTest::newRow("quoted blank prefix") << QByteArray("silentcount=\" !150\"") << " !150";
    // The marker is not checked when loading: " C9" is kept in silentcount.
    QTest::newRow("wrong marker") << QByteArray("silentcount=\" C9\"") << " C9";
    // Without a silentcount key the default " !100" is loaded.
    QTest::newRow("other key only") << QByteArray("other=1") << " !100";
}

void TestSettings::handEditedTexts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, silentcount);
    writeStoreFile("[Startup]\n" + line + "\n");
    QCOMPARE(load().silentcount, silentcount);
}

void TestSettings::formsizeSurvivesLoadSaveLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("formsize");
    QTest::addColumn<QString>("saved");

    // Non-negative sizes are saved with a leading blank and -1 without one; text that is no
    // number, and empty text, read as 0; 1e999 overflows to the largest finite double, saved in
    // fixed notation.
    QTest::newRow("blank and 2") << " 2" << 2.0 << " 2";
    QTest::newRow("7") << "7" << 7.0 << " 7";
    QTest::newRow("-1") << "-1" << -1.0 << "-1";
    QTest::newRow("abc") << "abc" << 0.0 << " 0";
    QTest::newRow("empty") << "" << 0.0 << " 0";
    QTest::newRow("fraction") << "1.5" << 1.5 << " 1.5";
    QTest::newRow("too large") << "1e999" << 1.7976931348623157e308 << " " + QString::number(1.7976931348623157e308, 'f', 0);
}

void TestSettings::formsizeSurvivesLoadSaveLoad()
{
    QFETCH(QString, stored);
    QFETCH(double, formsize);
    QFETCH(QString, saved);
    {
        // The block ends the QSettings so the value is written before load opens the file.
        QSettings store(storePath(), QSettings::IniFormat);
        store.setValue("Startup/formsize", stored);
    }
    const PadState first = load();
    QCOMPARE(first.formsize, formsize);

    save(first);
    QSettings store(storePath(), QSettings::IniFormat);
    QCOMPARE(store.value("Startup/formsize").toString(), saved);
    // An exact == because QCOMPARE on doubles allows a small relative difference, and the reloaded
    // size must match exactly.
    QVERIFY(load().formsize == first.formsize);
}

void TestSettings::unwritableStoreKeepsTheEarlierFileAndSaysWhy()
{
    // other=kept is a key PadState does not hold; it must survive the failed save untouched.
    const QByteArray earlier = "[Startup]\nport=\" C3\"\nother=kept\n";
    writeStoreFile(earlier);
    QSettings store(storePath(), QSettings::IniFormat);
    PadState state;
    LoadSettings(state, store);
    QCOMPARE(state.port, " C3");

    // Makes the store's folder unwritable for this scope; some file systems cannot do so for root.
    UnwritableFolder unwritable(m_dir->path());
    if (!unwritable.isUnwritable())
        QSKIP("this file system cannot make a folder unwritable for root");
    state.port = " C4";
    // The save must warn with the store's path and a reason; QTest fails the test if this warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^quorvane: could not save the settings to "
                                            + QRegularExpression::escape(storePath()) + ": .+"));
    QVERIFY(!SaveSettings(state, store));

    QFile file(storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The earlier file is byte for byte as it was.
    QCOMPARE(file.readAll(), earlier);
}

void TestSettings::storeUnderAFileSaysWhy()
{
    // A file takes the place where the store's folder would go.
    writeStoreFile("not a folder");
    const QString path = storePath() + "/quorvane.conf";
    QSettings store(path, QSettings::IniFormat);
    PadState state;
    LoadSettings(state, store);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^quorvane: could not save the settings to "
                                            + QRegularExpression::escape(path) + ": .+"));
    // The folder cannot be made, so the save fails and warns with the path.
    QVERIFY(!SaveSettings(state, store));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
