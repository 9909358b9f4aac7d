// What the program does with files that people edit by hand and that another program writes while it
// runs: it must never crash, hang or lose a setting.

#include "fakepadview.h"
#include "filesetup.h"
#include "form1fixture.h"
#include "pad/buttonfiles.h"
#include "standinprograms.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Every test builds its own ButtonFolder or Form1Fixture, so nothing is shared between test
// functions and no init or cleanup is needed.
class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void buttonFileChangedBetweenRefreshes();
    void buttonFileAppendedToDuringRefresh();
    void oddButtonFiles_data();
    void oddButtonFiles();
    void hugeButtonFileWithNoLineEnd();
    void currentFolderDeletedWhileRunning();
    void launcherInTheDeletedFolder();
    void damagedSettingsFile_data();
    void damagedSettingsFile();
    void settingsFileThatIsAFolderIsLeftAlone();
    void unreadableSettingsFileIsLeftAlone();
    void settingsFolderThatCannotBeCreated();
};

void TestFaults::buttonFileChangedBetweenRefreshes()
{
    ButtonFolder folder;
    PadState state;
    FakePadView view;
    // Each rewrite of butt1.but is seen by the next refresh. Captions are read again every time,
    // not kept from the last refresh.
    folder.write(1, "Play     Go\r\n");
    RefreshCaptions(state, view);
    QCOMPARE(view.captions[0], "Play");

    folder.write(1, "Stop     Halt");
    RefreshCaptions(state, view);
    QCOMPARE(view.captions[0], "Stop");
    QCOMPARE(view.toolTips[0], "Halt");

    // Emptying the file makes the button not set; writing to it again sets it again, and removing
    // it unsets it once more.
    folder.write(1, "");
    RefreshCaptions(state, view);
    QCOMPARE(slotValue(state, 0), 0);
    QCOMPARE(view.captions[0], QString());

    folder.write(1, "Again");
    RefreshCaptions(state, view);
    QCOMPARE(slotValue(state, 0), 1);
    folder.remove(1);
    RefreshCaptions(state, view);
    QCOMPARE(slotValue(state, 0), 0);
    QCOMPARE(view.toolTips[0], notSetToolTip(1));
}

void TestFaults::buttonFileAppendedToDuringRefresh()
{
    ButtonFolder folder;
    folder.write(3, "Play     Go\n");
    QProcess writer;
    writer.setWorkingDirectory(folder.path());
    // A shell loop keeps appending lines to butt3.but while the refreshes run. Only the first line
    // feeds the caption, so every refresh must still give Play and Go.
    writer.start("/bin/sh", {"-c", "i=0; while [ $i -lt 20000 ]; do echo \"sample line $i\" >> butt3.but; "
                                   "i=$((i+1)); done"});
    QVERIFY(writer.waitForStarted());

    PadState state;
    FakePadView view;
    // The loop stops after 100 refreshes or when the writer exits, whichever comes first; the
    // writer is then killed so the test never waits for all 20000 lines.
    for (int refresh = 0; refresh < 100 && writer.state() == QProcess::Running; ++refresh) {
        RefreshCaptions(state, view);
        QCOMPARE(slotValue(state, 2), 1);
        QCOMPARE(view.captions[2], "Play");
        QCOMPARE(view.toolTips[2], "Go");
    }
    writer.kill();
    writer.waitForFinished();
}

void TestFaults::oddButtonFiles_data()
{
    QTest::addColumn<FileSetUp>("setUp");
    QTest::addColumn<int>("slot");

    // A binary regular file still sets the button (slot 1). The other rows, which are not regular
    // files, must leave it not set without blocking or reading forever.
    QTest::newRow("binary") << FileSetUp([](const QString &path) {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 37) % 256);
        return writeFile(path, bytes);
    }) << 1;
    QTest::newRow("named pipe") << FileSetUp([](const QString &path) {
        // A named pipe with no writer makes a plain blocking open for reading wait, so the load
        // must not read it that way.
        return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    }) << 0;
    QTest::newRow("link to a folder") << FileSetUp([](const QString &path) {
        return QFile::link(QFileInfo(path).path(), path);
    }) << 0;
    QTest::newRow("link loop") << FileSetUp([](const QString &path) { return QFile::link(path, path); }) << 0;
    // /dev/zero never ends, so a reader that reads until end of file would never return.
    QTest::newRow("link to an endless device")
            << FileSetUp([](const QString &path) { return QFile::link("/dev/zero", path); }) << 0;
}

void TestFaults::oddButtonFiles()
{
    QFETCH(FileSetUp, setUp);
    QFETCH(int, slot);
    ButtonFolder folder;
    QVERIFY(setUp(folder.filePath("butt4.but")));

    PadState state;
    FakePadView view;
    LoadButton(3, state, view);
    QCOMPARE(slotValue(state, 3), slot);
    if (slot == 0)
        QCOMPARE(view.toolTips[3], notSetToolTip(4));
}

void TestFaults::hugeButtonFileWithNoLineEnd()
{
    ButtonFolder folder;
    // 50 MiB of "x" with no line end is all one field. The caption is the first nine x's, and the
    // tool tip is the other 52428800 − 9 = 52428791 characters.
    folder.write(4, QByteArray(50 * 1024 * 1024, 'x'));

    PadState state;
    FakePadView view;
    LoadButton(3, state, view);
    QCOMPARE(slotValue(state, 3), 1);
    QCOMPARE(view.captions[3], QString(9, u'x'));
    QCOMPARE(view.toolTips[3].size(), 50 * 1024 * 1024 - 9);
}

void TestFaults::currentFolderDeletedWhileRunning()
{
    Form1Fixture fixture;
    fixture.folder.write(1, "Play     Go");
    fixture.show();
    QCOMPARE(fixture.control<QPushButton>("Command1_0")->text(), "Play");

    // The folder is deleted while the window shows its captions. After a click on Command4, every
    // pad caption is empty.
    QVERIFY(QDir(fixture.folder.path()).removeRecursively());
    fixture.click(fixture.control("Command4"));
    for (int index = 0; index < padButtonCount; ++index)
        QCOMPARE(fixture.control<QPushButton>(QStringLiteral("Command1_%1").arg(index))->text(), QString());

    fixture.click(fixture.control("Check1"));
    // Even with the folder gone, a shift-click on pad button 0, after Check1 is clicked, reaches
    // the launcher exactly once.
    fixture.click(fixture.padButton(0), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(fixture.launcher->launched.size(), 1);
    QVERIFY(fixture.form->close());
    // Closing still saves the default port " C2" although the folder is gone.
    QCOMPARE(fixture.storedSetting("port"), " C2");
}

void TestFaults::launcherInTheDeletedFolder()
{
    // Only the scripts' folder is on the PATH. The ButtonFolder's folder is removed before
    // ProcessLauncher launches.
    StandInPrograms programs;
    programs.add("pulsrec.exe");
    ButtonFolder folder;
    QVERIFY(QDir(folder.path()).removeRecursively());
    ProcessLauncher launcher;
    QCOMPARE(launcher.launch({Program::Sampler, {"pulsrec.exe", "butt1.but", "C2"}, WindowState::Minimized}), noError);
    // Another process writes the log, so QTRY_VERIFY keeps polling until the last line ends with
    // both arguments.
    QTRY_VERIFY(programs.log("pulsrec.exe").endsWith(" [butt1.but] [C2]\n"));
}

void TestFaults::damagedSettingsFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("silentcount");

    QTest::newRow("empty") << QByteArray() << false << " C2" << " !100";
    // Garbage around the groups gets the file reported as damaged. The port is still read as "
    // C4", and the key in the Other group survives the save.
    QTest::newRow("garbage") << QByteArray("\x01garbage\xff\n[Startup\nport=\" C4\"\n[Other]\nkey=kept\n\xfe")
                             << true << " C4" << " !100";
    // Values that hold no text give way to the defaults, and no damage warning is printed.
    QTest::newRow("values that hold no text")
            << QByteArray("[Startup]\nport=@Invalid()\nsilentcount=@Variant(\\0\\0\\0\\x13\\0\\0\\0\\x1)\n"
                          "[Other]\nkey=kept\n")
            << false << " C2" << " !100";
}

void TestFaults::damagedSettingsFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, damaged);
    QFETCH(QString, port);
    QFETCH(QString, silentcount);
    Form1Fixture fixture;
    {
        QFile file(fixture.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    if (damaged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quorvane: the settings file .* is damaged"));
    Form1 &form = fixture.open();
    QCOMPARE(form.state().port, port);
    QCOMPARE(form.state().silentcount, silentcount);

    // Closing writes every Startup setting, using the default for any that were not read, and
    // leaves groups other than Startup in place.
    QVERIFY(form.close());
    QCOMPARE(fixture.storedSetting("port"), port);
    QCOMPARE(fixture.storedSetting("silentcount"), silentcount);
    QCOMPARE(fixture.storedSetting("samplesize"), " =2560");
    QCOMPARE(fixture.storedSetting("timeoutcursorposition"), " +1500");
    QCOMPARE(fixture.storedSetting("formsize"), " 0");
    // An empty file has no Other group to check.
    if (!contents.isEmpty()) {
        QSettings store(fixture.settingsPath(), QSettings::IniFormat);
        QCOMPARE(store.value("Other/key").toString(), "kept");
    }
}

void TestFaults::settingsFileThatIsAFolderIsLeftAlone()
{
    Form1Fixture fixture;
    // A folder sits where the settings file belongs. Reading warns and falls back to defaults, and
    // closing must leave the folder as it is.
    QVERIFY(QDir().mkdir(fixture.settingsPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quorvane: could not read the settings from "
                                                          + QRegularExpression::escape(fixture.settingsPath())));
    Form1 &form = fixture.open();
    QCOMPARE(form.state().port, " C2");
    QVERIFY(form.close());
    QVERIFY(QFileInfo(fixture.settingsPath()).isDir());
}

void TestFaults::unreadableSettingsFileIsLeftAlone()
{
    // Root can read a file with no permissions, so the read would succeed and the test would not
    // hold.
    if (geteuid() == 0)
        QSKIP("root reads every file");
    Form1Fixture fixture;
    const QByteArray contents = "[Startup]\nport=\" C4\"\n";
    {
        QFile file(fixture.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // With no permissions left, the open cannot read the settings.
        QVERIFY(file.setPermissions({}));
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quorvane: could not read the settings from "));
    Form1 &form = fixture.open();
    QCOMPARE(form.state().port, " C2");

    // The user mends the permissions while the window is open: the close still keeps what the file held,
    // since this run never knew it.
    QFile file(fixture.settingsPath());
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(form.close());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), contents);
}

void TestFaults::settingsFolderThatCannotBeCreated()
{
    Form1Fixture fixture;
    {
        // A plain file named "quorvane" sits where the settings folder would have to be created,
        // so quorvane/quorvane.conf cannot be made.
        QFile blocker(fixture.config.filePath("quorvane"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Changed before open(), which builds its QSettings from settingsFile through settingsPath().
    fixture.settingsFile = fixture.config.filePath("quorvane/quorvane.conf");
    Form1 &form = fixture.open();
    QCOMPARE(form.state().port, " C2");
    // The save fails only on close; the open itself just falls back to defaults.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^quorvane: could not save the settings to "
                                                          + QRegularExpression::escape(fixture.settingsFile)));
    QVERIFY(form.close());
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
