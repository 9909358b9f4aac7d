/*
 * Runs the sample screen: claims the device, lists every infrared device with what it can do and
 * the recording parameters, then switches the port to MODE2 and prints each signal that the
 * Receiver hands back until a stop is requested or receiving fails. Each signal becomes one entry:
 * a timestamped line with its value count, decoded scancode or "unknown" and measured carrier,
 * then its first values marked + for pulses and - for spaces, then a picture of its pulses scaled
 * to the terminal's width.
 */
#include "screen.h"

#include "deviceclaim.h"
#include "protocols.h"
#include "receiver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include <linux/lirc.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sampler {

namespace {

// At most this many durations of a signal are printed as numbers; any more are shown as "...".
constexpr std::size_t valuesShown = 16;

// Lists in a fixed order what the feature bits allow, comma-separated: REC_MODE2 and SEND_PULSE
// give "receives, sends". A device with none of the five bits gets a sentence of its own rather
// than an empty string.
std::string abilities(std::uint32_t features)
{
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

// A column count of 0 from the window size counts as unknown, as does a COLUMNS that atoi reads as
// 0 or less, so the fallback order is terminal, COLUMNS, 80.
std::size_t terminalWidth(std::FILE *out)
{
    winsize size = {};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char *columns = std::getenv("COLUMNS"); columns && std::atoi(columns) > 0)
        return static_cast<std::size_t>(std::atoi(columns));
    return 80;
}

// Local wall-clock time with milliseconds, as "22:40:05.123".
std::string clockTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local = {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The "%H:%M:%S" text is always 8 characters, so the milliseconds are written from index 8,
    // over its terminating zero.
    std::snprintf(text + 8, sizeof text - 8, ".%03d", static_cast<int>(milliseconds));
    return text;
}

// An entry whose LIRC path equals the open device's is the port, marked ">" and asked directly;
// every other entry is opened only to read its features, under the port word that its position
// gives (C1, C2, ...).
void printDevices(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices, IrDevice &device,
                  std::FILE *out)
{
    std::fprintf(out, "Infrared devices:\n");
    if (devices.empty())
        std::fprintf(out, "  none under /sys/class/rc\n");
    bool listed = false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const IrDeviceEntry &entry = devices[i];
        const bool isPort = entry.lircPath == device.path();
        listed = listed || isPort;
        std::string can;
        if (isPort) {
            can = abilities(device.features());
        } else {
            auto other = openLircDevice(entry.lircPath, "C" + std::to_string(i + 1));
            can = std::holds_alternative<Failure>(other)
                      ? "cannot be opened"
                      : abilities(std::get<std::unique_ptr<IrDevice>>(other)->features());
        }
        std::fprintf(out, "%s C%zu  %s  %s (%s)\n      %s\n      kernel protocols: %s\n", isPort ? ">" : " ",
                     i + 1, entry.lircPath.c_str(), entry.driver.empty() ? "unknown driver" : entry.driver.c_str(),
                     entry.name.c_str(), can.c_str(), entry.protocols.empty() ? "none" : entry.protocols.c_str());
    }
    // When no entry matched the port's path, its abilities are printed here on their own line, as
    // the loop printed none for it.
    std::fprintf(out, "Port C%u means %s%s.\n", command.port, device.path().c_str(),
                 listed ? "" : " (pinned in the sampler's settings)");
    if (!listed)
        std::fprintf(out, "      %s\n", abilities(device.features()).c_str());
    const RecordParameters &parameters = command.parameters;
    // Each parameter is printed twice, after its sign and then in words; the wait is given in
    // centiseconds, so it is multiplied by 10 for milliseconds.
    std::fprintf(out,
                 "Parameters: !%u a silence of %u ms ends a signal; =%u at most %u values a signal; +%u a "
                 "recording waits %u ms for its first pulse (this screen waits for ever).\n",
                 parameters.silentMilliseconds, parameters.silentMilliseconds, parameters.sampleSize,
                 parameters.sampleSize, parameters.waitCentiseconds, parameters.waitCentiseconds * 10);
}

// A signal cut short by the sample size shows "kept of arrived" values. The whole entry is built
// in one string and written with one fputs, then flushed so that it shows at once.
void printSignal(const ReceivedSignal &signal, std::FILE *out)
{
    const std::size_t kept = signal.durations.size();
    std::string line = clockTime() + "  " + std::to_string(kept) + " values  ";
    if (signal.arrived > kept)
        line = clockTime() + "  " + std::to_string(kept) + " of " + std::to_string(signal.arrived)
               + " values (the sample size cut it)  ";
    if (const auto decoded = decode(signal.durations)) {
        line += scancodeText(decoded->scancode);
        if (decoded->repeats)
            line += " (" + std::to_string(decoded->repeats) + " repeats)";
    } else {
        line += "unknown";
    }
    if (signal.carrier)
        line += "  carrier " + std::to_string(*signal.carrier) + " Hz";
    line += "\n ";
    // Even indices are pulses (+), odd ones spaces (-), as the durations start with a pulse.
    for (std::size_t i = 0; i < std::min(signal.durations.size(), valuesShown); ++i)
        line += (i % 2 ? " -" : " +") + std::to_string(signal.durations[i]);
    if (signal.durations.size() > valuesShown)
        line += " ...";
    const std::size_t width = terminalWidth(out);
    // The picture is indented by 2 and made 2 columns narrower than the terminal so that it fits
    // on one line; a terminal of 4 columns or fewer still gets 2.
    line += "\n  " + signalPicture(signal.durations, width > 4 ? width - 2 : 2) + "\n";
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

} // namespace

// Maps the signal's total duration onto `width` columns; each pulse fills from
// floor(start*width/total) to ceil(end*width/total), and at least one column, so a short pulse
// stays visible. Example: 100, 300, 100 at width 10 gives total 500; the first pulse fills columns
// 0 to 1, the second 8 to 9: "##______##".
std::string signalPicture(std::span<const std::uint32_t> durations, std::size_t width)
{
    std::uint64_t total = 0;
    for (const std::uint32_t value : durations)
        total += value;
    std::string picture(width, '_');
    // All-zero durations give only underscores, and width 0 an empty string, which also keeps the
    // division below from dividing by zero.
    if (total == 0 || width == 0)
        return picture;
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const std::uint64_t end = start + durations[i];
        if (i % 2 == 0) {
            const std::size_t first = static_cast<std::size_t>(start * width / total);
            const std::size_t last = static_cast<std::size_t>((end * width + total - 1) / total);
            // Rounding up can reach `width`, so columns are also capped by it.
            for (std::size_t column = first; column < std::max(last, first + 1) && column < width; ++column)
                picture[column] = '#';
        }
        start = end;
    }
    return picture;
}

std::optional<Failure> runSampleScreen(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices,
                                       IrDevice &device, Clock &clock, const StopFlag &stop, std::FILE *out)
{
    const std::string where = "C" + std::to_string(command.port) + ": " + device.path();
    const RecordParameters &parameters = command.parameters;
    // The silence is handed on converted from milliseconds to microseconds.
    auto claim = claimDevice(device, "the sample screen", parameters.silentMilliseconds * 1000, where);
    if (auto *failure = std::get_if<Failure>(&claim))
        return std::move(*failure);
    printDevices(command, devices, device, out);
    // Checked after the listing, so the list is printed even for a port that cannot receive.
    if (!(device.features() & LIRC_CAN_REC_MODE2) || !device.setReceiveMode2())
        return Failure{EX_UNAVAILABLE, where + ": the device cannot receive pulses and spaces (MODE2)"};
    std::fputs("Waiting for signals; Ctrl+C ends.\n", out);
    std::fflush(out);

    const ReceiveLimits limits{std::chrono::milliseconds(parameters.silentMilliseconds), parameters.sampleSize,
                               std::nullopt};
    Receiver receiver(device, clock, stop, limits, where);
    for (;;) {
        auto received = receiver.next();
        // An overflowed read prints a notice in place of the signal; either way the loop waits for
        // the next one.
        if (const auto *signal = std::get_if<ReceivedSignal>(&received)) {
            if (signal->overflowed)
                std::fprintf(out, "%s  the receiver overflowed; a signal was lost\n", clockTime().c_str());
            else
                printSignal(*signal, out);
            continue;
        }
        // Anything other than a signal ends the screen: after a stop request this is a normal end
        // without failure, otherwise the receiver's failure is returned.
        if (stop)
            return std::nullopt;
        return std::get<Failure>(std::move(received));
    }
}

} // namespace sampler
