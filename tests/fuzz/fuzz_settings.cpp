// Arbitrary bytes as the settings file: loading gives texts and a finite size mode, and what is saved
// loads again unchanged.

#include "core/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void ignoreMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

QTemporaryDir *folder;
int runs = 0;

} // namespace

// Qt's libraries are built without frame pointers, so past the second frame of an allocation made inside
// Qt the sanitizer's fast unwinder takes stack contents for return addresses. Each such stack is new and
// is kept for good: a long run grew by gigabytes and slowed to a third of its speed. Two frames still name
// the allocating function; run-fuzzer.sh runs a failing input again with whole stacks.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(ignoreMessages);
    // Saving flushes the file to disk; on a memory file system that costs nothing.
    const QString shm = QStringLiteral("/dev/shm");
    folder = new QTemporaryDir(QFileInfo(shm).isWritable() ? shm + QStringLiteral("/quorvane-fuzz-XXXXXX")
                                                            : QString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The store caches files by name and notices a change by size and time: a few names in turn keep the
    // cache small (a growing cache would look like a leak after every input) and each file fresh.
    const QString path = folder->filePath(QStringLiteral("quorvane-%1.conf").arg(runs++ % 64));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    PadState loaded;
    {
        QSettings store(path, QSettings::IniFormat);
        require(LoadSettings(loaded, store));
        require(std::isfinite(loaded.formsize));
        SaveSettings(loaded, store);
    }
    PadState again;
    {
        QSettings store(path, QSettings::IniFormat);
        LoadSettings(again, store);
    }
    require(again.port == loaded.port && again.silentcount == loaded.silentcount
            && again.samplesize == loaded.samplesize && again.timeoutcursorposition == loaded.timeoutcursorposition
            && again.formsize == loaded.formsize);
    QFile::remove(path);
    return 0;
}
