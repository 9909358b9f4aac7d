// Time from process start to the first painted window, and peak memory, for the program in a folder
// of 50 button files, side by side with an empty Qt window: the floor that the toolkit sets.
// Runs on the platform that QT_QPA_PLATFORM names (offscreen when it is unset).

#include "pad/buttonfiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    double seconds;
    long peakKiB;
};

// Starts the probe in `folder` and waits until it has painted its window and ended.
Run startProbe(const char *which, const QString &folder)
{
    int painted[2];
    if (pipe(painted) != 0)
        std::abort();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(painted[0]);
        setenv("QUORVANE_PAINTED_FD", std::to_string(painted[1]).c_str(), 1);
        if (chdir(folder.toLocal8Bit().constData()) != 0)
            _exit(127);
        execl(STARTUP_PROBE, STARTUP_PROBE, which, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(painted[1]);
    char byte = 0;
    const bool signalled = read(painted[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(painted[0]);

    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!signalled)
        std::abort();
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

void startup(benchmark::State &state, const char *which)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir folder;
    for (int number = 1; number <= padButtonCount; ++number) {
        QFile file(folder.filePath(buttonFileName(number)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("Button%1  plays sample %1\r\n").arg(number).toUtf8());
    }

    long peakKiB = 0;
    for (auto _ : state) {
        const Run run = startProbe(which, folder.path());
        state.SetIterationTime(run.seconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024;
}

} // namespace

BENCHMARK_CAPTURE(startup, empty_window, "empty")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(startup, quorvane, "quorvane")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
