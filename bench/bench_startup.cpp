// Time from process start to the first painted window, and peak memory, for the program in a folder
// of 50 button files, side by side with a Qt window that shows one label: the floor that the toolkit
// sets for a window with text. The label is shown twice: at its own size, and at the pad's size, whose
// window the toolkit must hold in memory and fill however little it shows. The three start in turn, so
// that a busy machine slows them alike; the counters are medians (wall time, and processor time, which
// a busy machine stretches less) and the program's ratios to each floor.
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
    std::string windowSize; // "WIDTH HEIGHT", as the window was painted
};

struct Runs
{
    std::vector<double> seconds, cpuSeconds;
    long peakKiB = 0;

    void add(const Run &run)
    {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
};

double secondsOf(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Starts the probe in `folder` with `words` and waits until it has painted its window and ended.
Run startProbe(const std::vector<std::string> &words, const QString &folder)
{
    std::vector<char *> argv{const_cast<char *>(STARTUP_PROBE)};
    for (const std::string &word : words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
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
        execv(STARTUP_PROBE, argv.data());
        _exit(127);
    }
    close(painted[1]);
    char size[32] = {};
    const bool signalled = read(painted[0], size, sizeof size - 1) > 0;
    const auto end = std::chrono::steady_clock::now();
    close(painted[0]);

    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!signalled)
        std::abort();
    return {std::chrono::duration<double>(end - start).count(), secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
            usage.ru_maxrss, size};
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

    Runs label, sizedLabel, pad;
    for (auto _ : state) {
        const Run padRun = startProbe({"quorvane"}, folder.path());
        const std::string width = padRun.windowSize.substr(0, padRun.windowSize.find(' '));
        const std::string height = padRun.windowSize.substr(padRun.windowSize.find(' ') + 1);
        label.add(startProbe({"label"}, folder.path()));
        sizedLabel.add(startProbe({"label", width, height}, folder.path()));
        state.SetIterationTime(padRun.seconds);
        pad.add(padRun);
    }
    const auto report = [&state, &pad](const std::string &name, const Runs &runs) {
        state.counters[name + "_ms"] = median(runs.seconds) * 1000;
        state.counters[name + "_cpu_ms"] = median(runs.cpuSeconds) * 1000;
        state.counters[name + "_peak_MiB"] = double(runs.peakKiB) / 1024;
        if (name == "pad")
            return;
        const std::string prefix = name == "label" ? "" : name + "_";
        state.counters[prefix + "time_ratio"] = median(pad.seconds) / median(runs.seconds);
        state.counters[prefix + "cpu_ratio"] = median(pad.cpuSeconds) / median(runs.cpuSeconds);
        state.counters[prefix + "memory_ratio"] = double(pad.peakKiB) / double(runs.peakKiB);
    };
    report("pad", pad);
    report("label", label);
    report("sized_label", sizedLabel);
}

} // namespace

BENCHMARK(startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
