/*
 * Tests how the first field of a button file becomes a pad button's caption and tool tip, and when
 * that button counts as set. Each test writes butt<N>.but files into a fresh ButtonFolder. It then
 * calls LoadButton or RefreshCaptions with a PadState and a FakePadView and checks the captions,
 * tool tips, buttonset slots and buttonfile they leave behind. FileBeingWritten hands
 * readFirstField a device that never reports its end, to show what comes back from a file that is
 * still growing or that fails partway through a read.
 */
#include "pad/buttonfiles.h"
#include "pad/fieldreader.h"

#include "buttonfolder.h"
#include "fakepadview.h"
#include "filesetup.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// A file that another program is still writing: a read gives what has been written so far, while the
// size on disk, which decides whether the end is reached, has grown meanwhile. Or a file whose disk
// fails once its first bytes have been read.
class FileBeingWritten : public QIODevice
{
public:
    FileBeingWritten(const QByteArray &written, bool failsAfterwards)
        : m_written(written), m_failsAfterwards(failsAfterwards)
    {
        // Opened unbuffered, so every read reaches readData directly rather than being served from
        // QIODevice's own buffer.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // The device always claims more may come, so the reader can only stop when readData returns 0
    // or -1.
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once every written byte has been handed out, 0 means nothing more for now and -1 means a
        // read error.
        if (m_read == m_written.size())
            return m_failsAfterwards ? -1 : 0;
        // With 11 bytes written and a maxSize of 4096, the first call copies all 11 and the next
        // call returns 0 or -1.
        const qint64 count = std::min(maxSize, m_written.size() - m_read);
        std::memcpy(data, m_written.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_written;
    bool m_failsAfterwards;
    qint64 m_read = 0;
};

} // namespace

class TestButtonFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstFieldGivesCaptionAndToolTip_data();
    void firstFieldGivesCaptionAndToolTip();
    void unreadableFileLeavesTheButtonNotSet_data();
    void unreadableFileLeavesTheButtonNotSet();
    void fileNamesHaveNoBlankOrPadding();
    void refreshLoadsEveryButtonInOrder();
    void deletedFileMakesTheButtonNotSetAgain();
    void fileStillBeingWrittenGivesWhatWasRead_data();
    void fileStillBeingWrittenGivesWhatWasRead();

private:
    std::unique_ptr<ButtonFolder> m_folder;
    PadState m_state;
    FakePadView m_view;
};

void TestButtonFiles::init()
{
    // A fresh folder, state and view for every test function and every data row, so captions and
    // slots from one row never leak into the next.
    m_folder = std::make_unique<ButtonFolder>();
    m_state = PadState();
    m_view = FakePadView();
}

void TestButtonFiles::cleanup()
{
    m_folder.reset();
}

void TestButtonFiles::firstFieldGivesCaptionAndToolTip_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    // The field splits after its ninth character. The first nine, trimmed of blanks only, form the
    // caption; the rest, untrimmed, is the tool tip. For example, "TV on    Power" is 5 characters
    // plus 4 blanks, giving caption "TV on" and tool tip "Power". A field with no tenth character
    // gets noToolTipNotice.
    const QString notice = noToolTipNotice;
    QTest::newRow("nine characters") << QByteArray(" TV on   ") << "TV on" << notice;
    QTest::newRow("ten characters") << QByteArray("123456789X") << "123456789" << "X";
    QTest::newRow("eleven characters") << QByteArray("123456789XY") << "123456789" << "XY";
    QTest::newRow("short field") << QByteArray("Mute") << "Mute" << notice;
    QTest::newRow("quoted, blanks around the caption") << QByteArray("\"  TV     Volume up\"") << "TV"
                                                       << "Volume up";
    QTest::newRow("blanks inside the caption stay") << QByteArray("TV on    Power") << "TV on" << "Power";
    QTest::newRow("tooltip keeps its leading blanks") << QByteArray("Mute       quiet") << "Mute" << "  quiet";
    QTest::newRow("tooltip of blanks only") << QByteArray("Mute        ") << "Mute" << "   ";
    QTest::newRow("unquoted comma ends the field") << QByteArray("Vol +    Volume up, louder") << "Vol +"
                                                   << "Volume up";
    QTest::newRow("quoted comma belongs to the field") << QByteArray("\"Vol +    Volume up, louder\",x") << "Vol +"
                                                       << "Volume up, louder";
    QTest::newRow("quoted field runs across lines") << QByteArray("\"Vol +    up\nmore\"") << "Vol +" << "up\nmore";
    QTest::newRow("unclosed quote runs to the end") << QByteArray("\"Vol +    up") << "Vol +" << "up";
    // A quote opens a quoted field only as the very first byte; after blanks it is plain text,
    // which the caption's trim leaves in place.
    QTest::newRow("quote after blanks is plain text") << QByteArray("  \"x\"") << "\"x\"" << notice;
    QTest::newRow("further lines are not read") << QByteArray("Play     Go\nother,stuff\n") << "Play" << "Go";
    QTest::newRow("carriage return ends the line") << QByteArray("Play     Go\r\nx") << "Play" << "Go";
    // An empty first line or a leading comma gives an empty caption, yet the button still counts
    // as set.
    QTest::newRow("blank first line") << QByteArray("\nPlay     Go") << "" << notice;
    QTest::newRow("first line begins with a comma") << QByteArray(",Play") << "" << notice;
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFPlay     Go") << "Play" << "Go";
    // Characters count toward the nine, not bytes, after decoding as UTF-8, or as Windows-1252
    // when the bytes are not valid UTF-8.
    QTest::newRow("accented letters count as one") << QByteArray("T\xC3\xA9l\xC3\xA9     Fernseher") << "Télé"
                                                   << "Fernseher";
    QTest::newRow("emoji counts as one") << QByteArray("\xF0\x9F\x93\xBA on     TV") << "📺 on" << "TV";
    QTest::newRow("not UTF-8 is Windows-1252") << QByteArray("Caf\xE9 \x80   price") << "Café €" << "price";
    QTest::newRow("only blanks are trimmed") << QByteArray("\tTab") << "\tTab" << notice;
    QTest::newRow("number-like text as written") << QByteArray("0012.50") << "0012.50" << notice;
}

void TestButtonFiles::firstFieldGivesCaptionAndToolTip()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    // Written as button 1 but loaded at index 0: file numbers start at 1, while view and slot
    // indexes start at 0.
    m_folder->write(1, contents);

    LoadButton(0, m_state, m_view);
    QCOMPARE(m_view.captions[0], caption);
    QCOMPARE(m_view.toolTips[0], toolTip);
    // Every row here, even one with an empty caption, sets the slot to 1.
    QCOMPARE(slotValue(m_state, 0), 1);
    // LoadButton also leaves the name of the file it read in buttonfile.
    QCOMPARE(m_state.buttonfile, "butt1.but");
}

void TestButtonFiles::unreadableFileLeavesTheButtonNotSet_data()
{
    QTest::addColumn<FileSetUp>("setUp");

    QTest::newRow("missing") << FileSetUp([](const QString &) { return true; });
    QTest::newRow("empty") << FileSetUp([](const QString &path) { return writeFile(path, ""); });
    QTest::newRow("only a byte-order mark")
            << FileSetUp([](const QString &path) { return writeFile(path, "\xEF\xBB\xBF"); });
    QTest::newRow("a folder of that name") << FileSetUp([](const QString &path) { return QDir().mkdir(path); });
    QTest::newRow("a dangling link") << FileSetUp([](const QString &path) {
        return QFile::link(QFileInfo(path).dir().filePath("nowhere"), path);
    });
}

void TestButtonFiles::unreadableFileLeavesTheButtonNotSet()
{
    QFETCH(FileSetUp, setUp);
    // butt7.but is the file for index 6; the "missing" row creates nothing at that path.
    QVERIFY(setUp(m_folder->filePath("butt7.but")));

    // A set button goes back to not set.
    m_view.captions[6] = "old";
    // Starting from a set slot and an old caption shows that the load clears both, instead of just
    // leaving them as they were.
    m_state.buttonset[6] = 1;
    LoadButton(6, m_state, m_view);
    QCOMPARE(m_view.captions[6], QString());
    QCOMPARE(m_view.toolTips[6], "command button number 7 is not set - shift-leftmousebutton to sample");
    // Not set is stored as 0, distinct from the -1 that slotValue reports for a slot that was
    // never filled.
    QCOMPARE(slotValue(m_state, 6), 0);
    QCOMPARE(m_state.buttonfile, "butt7.but");
}

void TestButtonFiles::fileNamesHaveNoBlankOrPadding()
{
    QCOMPARE(buttonFileName(1), "butt1.but");
    QCOMPARE(buttonFileName(10), "butt10.but");
    QCOMPARE(buttonFileName(50), "butt50.but");
}

void TestButtonFiles::refreshLoadsEveryButtonInOrder()
{
    m_folder->write(10, "Ten      tenth");
    m_folder->write(50, "Fifty");
    m_folder->write(4, ""); // a failed load does not stop the refresh

    RefreshCaptions(m_state, m_view);
    QCOMPARE(m_view.captions[9], "Ten");
    QCOMPARE(m_view.toolTips[9], "tenth");
    QCOMPARE(m_view.captions[49], "Fifty");
    QCOMPARE(m_view.toolTips[49], noToolTipNotice);
    QCOMPARE(m_view.toolTips[48], "command button number 49 is not set - shift-leftmousebutton to sample");
    // All padButtonCount slots are filled: 1 for the two good files, 0 for the rest, including the
    // empty butt4.but at index 3.
    for (int index = 0; index < padButtonCount; ++index)
        QCOMPARE(slotValue(m_state, index), (index == 9 || index == 49) ? 1 : 0);
    // The slot after the last button stays empty, so the refresh writes no index beyond 49.
    QVERIFY(!m_state.buttonset[50].has_value());
    // butt50.but is the last file loaded, showing that the refresh runs upward from 1 and ends at
    // 50.
    QCOMPARE(m_state.buttonfile, "butt50.but");
}

void TestButtonFiles::deletedFileMakesTheButtonNotSetAgain()
{
    m_folder->write(3, "Mute");
    RefreshCaptions(m_state, m_view);
    QCOMPARE(slotValue(m_state, 2), 1);

    // Removing the file and refreshing again turns the button back to not set; a refresh does not
    // keep a slot's earlier value.
    m_folder->remove(3);
    RefreshCaptions(m_state, m_view);
    QCOMPARE(slotValue(m_state, 2), 0);
    QCOMPARE(m_view.captions[2], QString());
    QCOMPARE(m_view.toolTips[2], notSetToolTip(3));
}

void TestButtonFiles::fileStillBeingWrittenGivesWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("failsAfterwards");
    QTest::addColumn<std::optional<QString>>("field");

    // With no line end or closing quote, the reader returns what it had gathered when readData
    // returned 0.
    QTest::newRow("first line without its end") << QByteArray("Play     Go") << false
                                                << std::optional<QString>("Play     Go");
    QTest::newRow("quoted field without its end") << QByteArray("\"Vol +    up") << false
                                                  << std::optional<QString>("Vol +    up");
    // No bytes at all gives no field. A read error after some bytes also gives no field, dropping
    // what had already been read.
    QTest::newRow("nothing written yet") << QByteArray() << false << std::optional<QString>();
    QTest::newRow("read error") << QByteArray("Play     Go") << true << std::optional<QString>();
}

void TestButtonFiles::fileStillBeingWrittenGivesWhatWasRead()
{
    QFETCH(QByteArray, written);
    QFETCH(bool, failsAfterwards);
    QFETCH(std::optional<QString>, field);
    FileBeingWritten file(written, failsAfterwards);
    QCOMPARE(readFirstField(file), field);
}

QTEST_GUILESS_MAIN(TestButtonFiles)
#include "tst_buttonfiles.moc"
