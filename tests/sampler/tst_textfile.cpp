#include "textfile.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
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

// Files may grow to `bytes` at most while it lives; a write beyond fails with EFBIG instead of a signal
// that would end the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old = {};
    bool m_set = false;
    void (*m_oldHandler)(int) = SIG_DFL;
};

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
    void failedWritesKeepTheOldFile_data();
    void failedWritesKeepTheOldFile();
    void onlyPlainFilesAreReplaced_data();
    void onlyPlainFilesAreReplaced();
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

void TestTextFile::failedWritesKeepTheOldFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fileSizeLimit"); // bytes; 0: none
    QTest::addColumn<QString>("why");

    // Renaming over a file needs only the folder's permission, so the file's own is checked first. Root
    // may write every file: the row runs as an ordinary user in textfile_unprivileged.
    QTest::newRow("a write-protected file in a writable folder")
        << 0444 << 0 << "the file is write-protected (Permission denied)";
    QTest::newRow("a file size limit that the new content exceeds")
        << 0644 << 4 << "cannot write its new content (File too large)";
}

void TestTextFile::failedWritesKeepTheOldFile()
{
    QFETCH(int, mode);
    QFETCH(int, fileSizeLimit);
    QFETCH(QString, why);
    if (!(mode & 0200) && geteuid() == 0)
        QSKIP("root writes over a write-protected file; textfile_unprivileged runs this row as an ordinary user");

    QTemporaryDir folder; // of its own, so that whatever the write leaves in it shows
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("butt7.but");
    put(path, "old\n");
    QCOMPARE(chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);

    sampler::Result<void> failure;
    {
        std::optional<FileSizeLimit> limit;
        if (fileSizeLimit) {
            limit.emplace(rlim_t(fileSizeLimit));
            QVERIFY(limit->isSet());
        }
        failure = sampler::writeFileAtomically(path.toStdString(), "new content, longer than four bytes\n");
    }
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_CANTCREAT);
    QCOMPARE(QString::fromStdString(failure->message), path + ": cannot write the file: " + why);
    QCOMPARE(text(path), std::string("old\n"));
    QCOMPARE(int(modeOf(path)), mode);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"butt7.but"});
}

// A button file that is something else, or a link to something else (a device node, a pipe), is never
// renamed over.
void TestTextFile::onlyPlainFilesAreReplaced_data()
{
    QTest::addColumn<mode_t>("kind");

    QTest::newRow("a named pipe") << mode_t(S_IFIFO);
    QTest::newRow("a folder") << mode_t(S_IFDIR);
}

void TestTextFile::onlyPlainFilesAreReplaced()
{
    QFETCH(mode_t, kind);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("butt7.but");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(kind == S_IFIFO ? mkfifo(name.constData(), 0644) : mkdir(name.constData(), 0755), 0);

    const auto failure = sampler::writeFileAtomically(path.toStdString(), "new\n");
    QVERIFY(failure);
    QCOMPARE(failure->status, EX_CANTCREAT);
    QCOMPARE(QString::fromStdString(failure->message), path + ": cannot write the file: not a plain file");
    struct stat status = {};
    QCOMPARE(lstat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & S_IFMT, kind);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void TestTextFile::readsWholeFilesAndTellsWhyNot()
{
    const QString path = m_folder.filePath("big.but");
    QByteArray content(200000, 'x');
    content[150000] = '\0';
    put(path, content);
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString())), content.toStdString());
    const QString missing = m_folder.filePath("missing.but");
    const auto failure = std::get<sampler::Failure>(sampler::readWholeFile(missing.toStdString(), 100, "the sample file"));
    QCOMPARE(failure.status, EX_NOINPUT);
    QCOMPARE(failure.systemError, ENOENT);
    QCOMPARE(QString::fromStdString(failure.message), missing + ": cannot read the sample file (No such file or directory)");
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

    const auto refused = std::get<sampler::Failure>(sampler::readWholeFile(path.toStdString()));
    QCOMPARE(refused.systemError, 0);
    QCOMPARE(refused.message, path.toStdString() + ": cannot read the file (not a plain file)");
    const auto failure = sampler::checkWritable(path.toStdString());
    QVERIFY(failure);
    QCOMPARE(failure->message, path.toStdString() + ": cannot write the file: not a plain file");
}

void TestTextFile::readsNoMoreThanItsLimit()
{
    const QString path = m_folder.filePath("big.but");
    put(path, QByteArray(200000, 'x'));
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString(), 70000)).size(), std::size_t(70001));
    // A limit that one read fills exactly: one byte more still shows that the file is longer.
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString(), 65536)).size(), std::size_t(65537));
    QCOMPARE(std::get<std::string>(sampler::readWholeFile(path.toStdString(), 200000)).size(), std::size_t(200000));
}

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
