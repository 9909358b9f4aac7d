#include "run.h"

#include "commands/describe.h"
#include "protocols.h"
#include "commands/exportbuttons.h"
#include "commands/help.h"
#include "commands/importbuttons.h"
#include "quoted.h"
#include "textfile.h"
#include "irdevice.h"
#include "commands/learn.h"
#include "pager.h"
#include "commands/plot.h"
#include "commands/play.h"
#include "portmap.h"
#include "commands/record.h"
#include "samplefile.h"
#include "commands/screen.h"
#include "commands/toggles.h"
#include "transcript.h"

#include <cstdio>
#include <memory>

namespace sampler {

namespace {

void printNotices(const std::vector<std::string> &notices)
{
    for (const std::string &notice : notices)
        say(stderr, notice);
}

// The port's device from `devices`, or, without them, from the devices' paths alone: their drivers and
// names are read only to say which devices there are when the port has none.
Result<std::unique_ptr<IrDevice>> openPort(unsigned port, const std::vector<IrDeviceEntry> *devices = nullptr)
{
    const std::string settingsPath = samplerSettingsPath();
    const PortPins pins = readPortPins(settingsPath);
    printNotices(pins.warnings);
    auto path = devicePathForPort(port, devices ? *devices : listIrDevicePaths(), pins, settingsPath);
    if (!devices && std::holds_alternative<Failure>(path))
        path = devicePathForPort(port, listIrDevices(), pins, settingsPath);
    if (auto *failure = std::get_if<Failure>(&path))
        return std::move(*failure);
    return openLircDevice(std::get<std::string>(path), "C" + std::to_string(port));
}

struct Runner
{
    const StopFlag &stop;
    SteadyClock clock;

    Result<void> operator()(const PlayCommand &command)
    {
        // The file first: a bad file is reported whether or not the device is there.
        auto sample = loadSample(command.file);
        if (auto *failure = std::get_if<Failure>(&sample))
            return std::move(*failure);
        auto device = openPort(command.port);
        if (auto *failure = std::get_if<Failure>(&device))
            return std::move(*failure);
        IrDevice &opened = *std::get<std::unique_ptr<IrDevice>>(device);
        const std::string toggles = toggleStatePath();
        const Press press = nextPress(std::get<Signal>(sample), [&] { return lastToggle(toggles, command.port); });
        std::vector<std::string> notices;
        auto failure = playSample(press.signal, opened, clock, stop,
                                  "C" + std::to_string(command.port) + ": " + opened.path(), notices);
        printNotices(notices);
        if (!failure && press.toggle)
            saveToggle(toggles, command.port, *press.toggle);
        return failure;
    }

    Result<void> operator()(const RecordCommand &command)
    {
        auto device = openPort(command.port);
        if (auto *failure = std::get_if<Failure>(&device))
            return std::move(*failure);
        auto summary = recordIntoFile(command, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop,
                                      localMinute());
        if (auto *failure = std::get_if<Failure>(&summary))
            return std::move(*failure);
        say(stdout, std::get<std::string>(summary));
        return std::nullopt;
    }

    Result<void> operator()(const LearnCommand &command)
    {
        auto device = openPort(command.port);
        if (auto *failure = std::get_if<Failure>(&device))
            return std::move(*failure);
        return learnRemote(command, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop, stdin, stdout,
                           localMinute());
    }

    Result<void> operator()(const ScreenCommand &command)
    {
        const auto devices = listIrDevices();
        auto device = openPort(command.port, &devices);
        if (auto *failure = std::get_if<Failure>(&device))
            return std::move(*failure);
        return runSampleScreen(command, devices, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop, stdout);
    }

    // One file's failure is the run's; of several, each that holds no sample is a notice, and the run fails
    // after describing the rest.
    Result<void> operator()(const DescribeCommand &command)
    {
        std::vector<std::string> notices;
        for (std::size_t at = 0; at < command.files.size(); ++at) {
            const std::string &file = command.files[at];
            auto content = readWholeFile(file, maxSampleFileBytes);
            auto described = std::holds_alternative<std::string>(content)
                                 ? describeButtonFile(std::get<std::string>(content), file)
                                 : Result<std::string>(std::get<Failure>(std::move(content)));
            if (auto *failure = std::get_if<Failure>(&described)) {
                if (command.files.size() == 1)
                    return std::move(*failure);
                notices.push_back(failure->message + "; left out");
                continue;
            }
            // On a terminal, a broken line goes on in the column of the values.
            const std::string &text = std::get<std::string>(described);
            say(stdout, std::string_view(text).substr(0, text.size() - 1), 11);
        }
        std::fflush(stdout);
        printNotices(notices);
        if (notices.empty())
            return std::nullopt;
        return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " file was" : " files were")
                                       + " not described; the lines above say which and why"};
    }

    Result<void> operator()(const ProtocolsCommand &)
    {
        std::fputs(protocolTable().c_str(), stdout);
        return std::nullopt;
    }

    Result<void> operator()(const ImportCommand &command)
    {
        std::vector<std::string> notices;
        auto failure = importButtons(command, stdout, notices);
        std::fflush(stdout);
        printNotices(notices);
        return failure;
    }

    Result<void> operator()(const ExportCommand &command)
    {
        std::vector<std::string> notices;
        auto failure = exportButtons(command, stdout, notices);
        std::fflush(stdout);
        printNotices(notices);
        return failure;
    }

    // The files that hold a sample are drawn; each that does not is a notice, and the run fails after.
    Result<void> operator()(const PlotCommand &command)
    {
        std::vector<PlottedButton> buttons;
        std::vector<std::string> notices;
        for (const std::string &file : command.files) {
            auto content = readWholeFile(file, maxSampleFileBytes);
            auto sample = std::holds_alternative<std::string>(content)
                              ? parseSampleFile(std::get<std::string>(content), file)
                              : Result<Signal>(std::get<Failure>(std::move(content)));
            if (auto *failure = std::get_if<Failure>(&sample)) {
                notices.push_back(failure->message + "; left out");
                continue;
            }
            buttons.push_back({buttonLabel(std::get<std::string>(content)), file, std::get<Signal>(std::move(sample))});
        }
        if (!buttons.empty())
            std::fputs(plotSvg(buttons).c_str(), stdout);
        std::fflush(stdout);
        printNotices(notices);
        if (notices.empty())
            return std::nullopt;
        return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " file was" : " files were")
                                       + " not plotted; the lines above say which and why"};
    }

    Result<void> operator()(const VersionCommand &)
    {
        std::puts("quorvane-sampler " QUORVANE_VERSION);
        return std::nullopt;
    }

    Result<void> operator()(const HelpCommand &)
    {
        showPaged(helpParagraphs, closingWaitAsked(), stop);
        return std::nullopt;
    }
};

} // namespace

Result<void> runCommand(const Command &command, const StopFlag &stop)
{
    return std::visit(Runner{stop, {}}, command);
}

} // namespace sampler
