// Loading all 50 pad buttons from their files: small files, files of 20 MB behind a short first line,
// and no files at all. Only the first field is read, so the large files should cost about what the
// small ones do.

#include "pad/buttonfiles.h"
#include "pad/padview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class NullView : public PadView
{
public:
    void setPadCaption(int, const QString &caption) override { benchmark::DoNotOptimize(caption); }
    void setPadToolTip(int, const QString &toolTip) override { benchmark::DoNotOptimize(toolTip); }
};

// Writes 50 button files of the given size; the bytes behind the first line are a hole in the file,
// so a large folder costs no disk space.
void writeButtonFiles(const QTemporaryDir &dir, qint64 size)
{
    for (int number = 1; number <= padButtonCount; ++number) {
        QFile file(dir.filePath(buttonFileName(number)));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(QStringLiteral("Button%1  plays sample %1\r\n").arg(number).toUtf8());
        file.resize(std::max(size, file.size()));
    }
}

void refreshCaptions(benchmark::State &state, qint64 fileSize, bool withFiles)
{
    QTemporaryDir dir;
    if (withFiles)
        writeButtonFiles(dir, fileSize);
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());

    PadState padState;
    NullView view;
    for (auto _ : state)
        RefreshCaptions(padState, view);

    QDir::setCurrent(saved);
}

} // namespace

BENCHMARK_CAPTURE(refreshCaptions, small_files, 64, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(refreshCaptions, files_of_20_MB, 20 * 1024 * 1024, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(refreshCaptions, no_files, 0, false)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
