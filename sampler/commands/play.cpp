/*
 * Plays a stored sample through a port's IR device. runPlay loads and parses the file, opens the
 * port, then turns the signal into the next press using the saved toggle state, and hands it to
 * playSample. playSample checks that the device can send pulses, sets the carrier, and writes the
 * durations in planned pieces, waiting out the gap after each. The toggle is saved only after a
 * send that did not fail, so a failed send leaves the next press's toggle as it was.
 */
#include "play.h"

#include "portdevice.h"
#include "quoted.h"
#include "receiver.h"
#include "textfile.h"
#include "toggles.h"
#include "words.h"
#include "writeplan.h"

#include <linux/lirc.h>

namespace sampler {

Result<Signal> loadSample(const std::string &file)
{
    auto content = readWholeFile(file, maxSampleFileBytes, "the sample file");
    if (auto *failure = std::get_if<Failure>(&content))
        return std::move(*failure);
    return parseSampleFile(std::get<std::string>(content), file);
}

Result<void> playSample(const Signal &sample, IrDevice &device, Clock &clock, const StopFlag &stop,
                                  std::string_view where, std::vector<std::string> &notices)
{
    if (!(device.features() & LIRC_CAN_SEND_PULSE))
        return Failure{EX_UNAVAILABLE, std::string(where) + ": the device cannot send pulses"};
    // A sample that names no carrier goes out at the common one, not at whatever the device was last
    // left with; it asked for none, so a device that cannot set it is no news.
    const std::uint32_t carrier = sample.carrier.value_or(defaultCarrier);
    const bool canSet = device.features() & LIRC_CAN_SET_SEND_CARRIER;
    // Three cases: a named carrier the device cannot set only adds a notice and the send goes on;
    // a device that can set one is always asked, but its refusal fails the run only when the
    // sample named the carrier; with no carrier named, a refusal is passed over.
    if (sample.carrier && !canSet)
        notices.push_back(std::string(where) + ": the device cannot set the carrier of " + std::to_string(carrier)
                          + " Hz; its own carrier is used");
    else if (canSet && !device.setSendCarrier(carrier) && sample.carrier)
        return Failure{EX_UNAVAILABLE,
                       std::string(where) + ": the device refuses the carrier of " + std::to_string(carrier) + " Hz"};

    for (const WritePiece &piece : planWrites(sample.durations)) {
        // Checked before every piece, so a stop between pieces ends the send with the signal's
        // number and the remaining pieces are never written.
        if (const int number = stop)
            return stoppedBySignal(number, where);
        if (auto failure = device.write(piece.values))
            return Failure{EX_IOERR, std::string(where) + ": cannot send: " + failure->message};
        // The space between two pieces belongs to neither: it is the time until the next write.
        if (piece.gapAfter)
            clock.sleepFor(std::chrono::microseconds(piece.gapAfter));
    }
    return std::nullopt;
}

Result<PlayCommand> parsePlay(Words words)
{
    auto filled = fillForm(words, playSlots, PlayCommand::row.usages[0].words);
    if (auto *failure = std::get_if<Failure>(&filled))
        return std::move(*failure);
    Filled &given = std::get<Filled>(filled);
    return PlayCommand{std::move(given.file), given.port};
}

Result<void> runPlay(const PlayCommand &command, const StopFlag &stop)
{
    auto sample = loadSample(command.file);
    if (auto *failure = std::get_if<Failure>(&sample))
        return std::move(*failure);
    auto device = openPort(command.port);
    if (auto *failure = std::get_if<Failure>(&device))
        return std::move(*failure);
    IrDevice &opened = *std::get<std::unique_ptr<IrDevice>>(device);
    const std::string toggles = toggleStatePath();
    // The saved toggle is passed as a callable, read from the state kept for this port when
    // nextPress calls it.
    const Press press = nextPress(std::get<Signal>(sample), [&] { return lastToggle(toggles, command.port); });
    std::vector<std::string> notices;
    SteadyClock clock;
    // For port 3, `where` reads "C3: " followed by the device's path.
    auto failure = playSample(press.signal, opened, clock, stop, "C" + std::to_string(command.port) + ": " + opened.path(),
                              notices);
    // Printed whether or not the send failed, before the result is returned.
    printNotices(notices);
    if (!failure && press.toggle)
        saveToggle(toggles, command.port, *press.toggle);
    return failure;
}

} // namespace sampler
