#include "textfile.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(unreadable)");
}

void put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }
    void replacesContentAndKeepsPermissions_data();
    void replacesContentAndKeepsPermissions();
    void writesThroughSymbolicLinks();
    void unwritableFolderKeepsTheOldFile();
    void readsWholeFilesAndTellsWhyNot();
    void refusesWhatIsNotAPlainFile_data();
    void refusesWhatIsNotAPlainFile();
    void readsNoMoreThanItsLimit();

private:
    QTemporaryDir m_folder;
};

void TestTextFile::replacesContentAndKeepsPermissions_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("mode");

    QTest::newRow("an existing file, owner only") << true << 0600;
    QTest::newRow("an existing file, readable by the group") << true << 0640;
    QTest::newRow("a new file") << false << 0;
}

void TestTextFile::replacesContentAndKeepsPermissions()
{
    QFETCH(bool, exists);
    QFETCH(int, mode);

    const QString path = m_folder.filePath("butt7.but");
    QFile::remove(path);
    if (exists) {
        put(path, "old content that is longer than the new one\n");
        chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = static_cast<int>(0666 & ~mask);
    }

    QVERIFY(!sampler::writeFileAtomically(path.toStdString(), "new\r\ncontent"));
    QCOMPARE(text(path), std::string("new\r\ncontent"));
    QCOMPARE(int(modeOf(path)), mode);
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"butt7.but"});
}

void TestTextFile::writesThroughSymbolicLinks()
{
    QVERIFY(QDir(m_folder.path()).mkpath("store"));
    const QString target = m_folder.filePath("store/target.but");
    put(target, "old\n");
    const QString link = m_folder.filePath("link1.but");
    const QString secondLink = m_folder.filePath("link2.but");
    QCOMPARE(symlink("store/target.but", QFile::encodeName(link).constData()), 0);
    QCOMPARE(symlink("link1.but", QFile::encodeName(secondLink).constData()), 0);

    QVERIFY(!sampler::writeFileAtomically(secondLink.toStdString(), "through two links\n"));
    QCOMPARE(text(target), std::string("through two links\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(secondLink).isSymLink());
}

void TestTextFile::unwritableFolderKeepsTheOldFile()
{
    const QString path = m_folder.filePath("butt7.but");
    put(path, "old\n");
    UnwritableFolder unwritable(m_folder.path());
    if (!unwritable.isUnwritable())
        QSKIP("this folder cannot be made unwritable here");

    const auto failure = sampler::writeFileAtomically(path.toStdString(), "new\n");
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_CANTCREAT);
    QVERIFY(failure->message.starts_with(path.toStdString() + ": cannot write the file"));
    QCOMPARE(text(path), std::string("old\n"));
}

void TestTextFile::readsWholeFilesAndTellsWhyNot()
{
    const QString path = m_folder.filePath("big.but");
    QByteArray content(200000, 'x');
    content[150000] = '\0';
    put(path, content);
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString())), content.toStdString());
    QCOMPARE(std::get<int>(sampler::readWholeFile(m_folder.filePath("missing.but").toStdString())), ENOENT);
}

void TestTextFile::refusesWhatIsNotAPlainFile_data()
{
    QTest::addColumn<QString>("target"); // what butt7.but is, or leads to

    QTest::newRow("a FIFO that no one writes") << QString();
    QTest::newRow("an endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("the terminal") << QStringLiteral("/dev/stdin");
    QTest::newRow("a folder") << QStringLiteral(".");
}

void TestTextFile::refusesWhatIsNotAPlainFile()
{
    QFETCH(QString, target);
    const QString path = m_folder.filePath("butt7.but");
    QFile::remove(path);
    if (target.isEmpty())
        QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    else
        QVERIFY(QFile::link(target, path));

    QCOMPARE(std::get<int>(sampler::readWholeFile(path.toStdString())), sampler::notPlainFile);
    QCOMPARE(sampler::readErrorText(sampler::notPlainFile), std::string("not a plain file"));
    const auto failure = sampler::checkWritable(path.toStdString());
    QVERIFY(failure);
    QCOMPARE(failure->message, path.toStdString() + ": cannot write the file: not a plain file");
}

void TestTextFile::readsNoMoreThanItsLimit()
{
    const QString path = m_folder.filePath("big.but");
    put(path, QByteArray(200000, 'x'));
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString(), 70000)).size(), std::size_t(70001));
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString(), 200000)).size(), std::size_t(200000));
}

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
