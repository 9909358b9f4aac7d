// Time from process start to the first painted window, and peak memory, for the program in a folder
// of 50 button files, side by side with a Qt window that shows one label: the floor that the toolkit
// sets for a window with text. The two start in turn, so that a busy machine slows both alike; the
// counters are medians (wall time, and processor time, which a busy machine stretches less) and the
// program's ratios to the floor.
// Runs on the platform that QT_QPA_PLATFORM names (offscreen when it is unset).

#include "pad/buttonfiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    double seconds;
    double cpuSeconds; // user and system: what a busy machine does not stretch
    long peakKiB;
};

double secondsOf(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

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
    return {std::chrono::duration<double>(end - start).count(), secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
            usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void startup(benchmark::State &state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir folder;
    for (int number = 1; number <= padButtonCount; ++number) {
        QFile file(folder.filePath(buttonFileName(number)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("Button%1  plays sample %1\r\n").arg(number).toUtf8());
    }

    std::vector<double> labelSeconds, padSeconds, labelCpuSeconds, padCpuSeconds;
    long labelPeakKiB = 0, padPeakKiB = 0;
    for (auto _ : state) {
        const Run label = startProbe("label", folder.path());
        const Run pad = startProbe("quorvane", folder.path());
        state.SetIterationTime(pad.seconds);
        labelSeconds.push_back(label.seconds);
        padSeconds.push_back(pad.seconds);
        labelCpuSeconds.push_back(label.cpuSeconds);
        padCpuSeconds.push_back(pad.cpuSeconds);
        labelPeakKiB = std::max(labelPeakKiB, label.peakKiB);
        padPeakKiB = std::max(padPeakKiB, pad.peakKiB);
    }
    state.counters["label_ms"] = median(labelSeconds) * 1000;
    state.counters["pad_ms"] = median(padSeconds) * 1000;
    state.counters["time_ratio"] = median(padSeconds) / median(labelSeconds);
    state.counters["label_cpu_ms"] = median(labelCpuSeconds) * 1000;
    state.counters["pad_cpu_ms"] = median(padCpuSeconds) * 1000;
    state.counters["cpu_ratio"] = median(padCpuSeconds) / median(labelCpuSeconds);
    state.counters["label_peak_MiB"] = double(labelPeakKiB) / 1024;
    state.counters["pad_peak_MiB"] = double(padPeakKiB) / 1024;
    state.counters["memory_ratio"] = double(padPeakKiB) / double(labelPeakKiB);
}

} // namespace

BENCHMARK(startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
