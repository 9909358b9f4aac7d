/*
 * Runs the live sample screen. The port's device is opened for receiving, and the devices found
 * are listed with what each can do and which one the port means. Then a single Receiver yields
 * signals one by one. Each signal is printed as a strip picture, a timestamped line with its
 * decoded name and carrier, and its first values, until stop is set or receiving fails. runScreen
 * lists the devices in full once and passes that same list both to openPort and to the screen.
 */
#include "screen.h"

#include "deviceclaim.h"
#include "portdevice.h"
#include "protocols.h"
#include "receiver.h"
#include "transcript.h"
#include "wraptext.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include <linux/lirc.h>

namespace sampler {

namespace {

// Only the first 16 durations are printed as numbers; a longer signal ends in an ellipsis.
constexpr std::size_t valuesShown = 16;
// The screen's text is wrapped to the terminal, but never narrower than this.
constexpr std::size_t narrowest = 40;

std::string abilities(std::uint32_t features)
{
    // Names, in a fixed order, the LIRC feature bits the device reports. Features with none of
    // these bits give the phrase for a device that neither receives nor sends.
    std::string text;
    auto add = [&text](bool has, const char *what) {
        if (has)
            text += text.empty() ? what : std::string(", ") + what;
    };
    add(features & LIRC_CAN_REC_MODE2, "receives");
    add(features & LIRC_CAN_SEND_PULSE, "sends");
    add(features & LIRC_CAN_SET_SEND_CARRIER, "sets the carrier");
    add(features & LIRC_CAN_MEASURE_CARRIER, "measures the carrier");
    add(features & LIRC_CAN_SET_REC_TIMEOUT, "sets its receive timeout");
    return text.empty() ? "neither receives nor sends pulses" : text;
}

// A line of the screen's, laid out for the terminal's width when it is printed, and again when the window
// changes size while it waits to close.
void print(std::FILE *out, std::string line, std::optional<std::size_t> hang = std::nullopt)
{
    show(out, [line = std::move(line), hang](std::size_t width) {
        // Never narrower than 40 columns; hang passes to wrapText unchanged.
        return wrapText(line, std::max(width, narrowest), hang);
    });
}

std::string clockTime()
{
    // A single reading of the clock gives both the seconds and the milliseconds, so the two cannot
    // disagree across a second boundary.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local = {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // HH:MM:SS is 8 characters, so the milliseconds are written from offset 8, over the
    // terminating NUL: 42 ms gives 14:03:07.042.
    std::snprintf(text + 8, sizeof text - 8, ".%03d", static_cast<int>(milliseconds));
    return text;
}

void printDevices(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices, IrDevice &device,
                  std::FILE *out)
{
    // This local print fixes out and calls the file-level print by its qualified name.
    const auto print = [out](std::string line) { sampler::print(out, std::move(line)); };
    print("Infrared devices:");
    if (devices.empty())
        print("  none under /sys/class/rc");
    bool listed = false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const IrDeviceEntry &entry = devices[i];
        // The port's own device is matched by its LIRC path and reused; every other device is
        // opened only to read its features.
        const bool isPort = entry.lircPath == device.path();
        listed = listed || isPort;
        std::string can;
        if (isPort) {
            can = abilities(device.features());
        } else {
            // Other devices are named C and their position in the list, counted from 1; the opened
            // device is destroyed at the end of each pass.
            auto other = openLircDevice(entry.lircPath, "C" + std::to_string(i + 1));
            can = std::holds_alternative<Failure>(other)
                      ? "cannot be opened"
                      : abilities(std::get<std::unique_ptr<IrDevice>>(other)->features());
        }
        // ">" marks the port's device, a space every other one.
        print(std::string(isPort ? ">" : " ") + " C" + std::to_string(i + 1) + "  " + entry.lircPath + "  "
              + (entry.driver.empty() ? "unknown driver" : entry.driver) + " (" + entry.name + ")");
        print("      " + can);
        print("      kernel protocols: " + (entry.protocols.empty() ? std::string("none") : entry.protocols));
    }
    // A port whose path is not among the listed devices was pinned in the settings. Its abilities
    // are printed here because the loop did not print them.
    print("Port C" + std::to_string(command.port) + " means " + device.path()
          + (listed ? "." : " (pinned in the sampler's settings)."));
    if (!listed)
        print("      " + abilities(device.features()));
    const RecordParameters &parameters = command.parameters;
    const std::string silence = std::to_string(parameters.silentMilliseconds);
    const std::string size = std::to_string(parameters.sampleSize);
    // Each parameter is shown in the command's notation and in words; the screen gives its
    // receiver no wait.
    print("Parameters: !" + silence + " a silence of " + silence + " ms ends a signal; =" + size + " at most " + size
          + " values a signal; +" + std::to_string(parameters.waitCentiseconds) + " a recording waits "
          + waitText(std::chrono::milliseconds(parameters.waitCentiseconds * 10ull))
          + " for its first pulse (this screen waits for ever).");
}

void printSignal(const ReceivedSignal &received, std::FILE *out)
{
    const Signal &signal = received.signal;
    const std::size_t kept = signal.durations.size();
    std::string line = clockTime() + "  " + std::to_string(kept) + (kept == 1 ? " value  " : " values  ");
    // A cut signal's line shows both counts instead, kept of arrived.
    if (received.arrived > kept)
        line = clockTime() + "  " + std::to_string(kept) + " of " + std::to_string(received.arrived)
               + " values (the sample size cut it)  ";
    if (const auto decoded = decode(signal.durations)) {
        line += decodedText(*decoded, false);
    } else {
        line += "unknown";
    }
    if (signal.carrier)
        line += "  carrier " + std::to_string(*signal.carrier) + " Hz";
    std::string values;
    for (std::size_t i = 0; i < std::min(signal.durations.size(), valuesShown); ++i)
        values += (i % 2 ? " -" : " +") + std::to_string(signal.durations[i]);
    if (signal.durations.size() > valuesShown)
        values += " ...";
    // The strip first: a glitch or a cut frame shows before the name it spoils.
    show(out, [durations = signal.durations](std::size_t width) {
        // Two columns go to the indent, so indent and strip together fill the clamped width.
        return "  " + signalPicture(durations, std::max(width, narrowest) - 2) + "\n";
    });
    // 14 matches the timestamp "HH:MM:SS.mmm" and its two spaces.
    print(out, std::move(line), 14);
    print(out, " " + values);
}

} // namespace

std::string signalPicture(std::span<const std::uint32_t> durations, std::size_t width)
{
    // Summed in 64 bits so that many 32-bit durations cannot overflow.
    std::uint64_t total = 0;
    for (const std::uint32_t value : durations)
        total += value;
    std::string picture(width, '_');
    // No duration or no width leaves the line all underscores, or empty at width 0.
    if (total == 0 || width == 0)
        return picture;
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const std::uint64_t end = start + durations[i];
        // Only pulses, at even indices, are drawn; spaces stay as underscores.
        if (i % 2 == 0) {
            // first rounds the pulse's start down and last rounds its end up, so a pulse covers
            // each column it touches: with a total of 1000 and a width of 10, a pulse from 150 to
            // 160 fills column 1.
            const std::size_t first = static_cast<std::size_t>(start * width / total);
            const std::size_t last = static_cast<std::size_t>((end * width + total - 1) / total);
            // max(last, first + 1) keeps even a zero-length pulse one column wide, and column <
            // width stops drawing at the line's end.
            for (std::size_t column = first; column < std::max(last, first + 1) && column < width; ++column)
                picture[column] = '#';
        }
        start = end;
    }
    return picture;
}

Result<void> runSampleScreen(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices,
                                       IrDevice &device, Clock &clock, const StopFlag &stop, std::FILE *out)
{
    const RecordParameters &parameters = command.parameters;
    const std::chrono::milliseconds silence(parameters.silentMilliseconds);
    // Opened for receiving before anything is printed, so a port that cannot receive fails with no
    // device list shown.
    auto opened = openForReceiving(device, command.port, "the sample screen", silence);
    if (auto *failure = std::get_if<Failure>(&opened))
        return std::move(*failure);
    const std::string &where = std::get<ReceivingPort>(opened).where;
    printDevices(command, devices, device, out);
    print(out, "Waiting for signals; Ctrl+C ends.");

    // No wait is given: each signal's first pulse is awaited for ever.
    const ReceiveLimits limits{silence, parameters.sampleSize, std::nullopt};
    // A single Receiver serves the whole screen, so signals come back in turn from the same
    // device.
    Receiver receiver(device, clock, stop, limits, where);
    for (;;) {
        auto received = receiver.next();
        if (const auto *signal = std::get_if<ReceivedSignal>(&received)) {
            // An overflow prints a notice instead of the signal, and the screen goes on.
            if (signal->overflowed)
                print(out, clockTime() + "  the receiver overflowed; a signal was lost");
            else
                printSignal(*signal, out);
            continue;
        }
        // A failure while stop is set is the Ctrl+C end and returns normally; any other failure
        // ends the screen and is returned.
        if (stop)
            return std::nullopt;
        return std::get<Failure>(std::move(received));
    }
}

Result<ScreenCommand> parseScreen(Words words)
{
    auto filled = fillForm(words, screenSlots, ScreenCommand::row.usages[0].words);
    if (auto *failure = std::get_if<Failure>(&filled))
        return std::move(*failure);
    const Filled &given = std::get<Filled>(filled);
    return ScreenCommand{given.port, given.parameters};
}

Result<void> runScreen(const ScreenCommand &command, const StopFlag &stop)
{
    // Full entries are listed once here and serve both to find the port and to show the devices.
    const auto devices = listIrDevices();
    auto device = openPort(command.port, &devices);
    if (auto *failure = std::get_if<Failure>(&device))
        return std::move(*failure);
    SteadyClock clock;
    return runSampleScreen(command, devices, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop, stdout);
}

} // namespace sampler
