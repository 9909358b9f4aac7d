/*
 * Records one button press into a button file. It checks that the device can receive MODE2, keeps
 * the head of any existing file, claims the device, waits for one signal within the user's limits,
 * decodes it and writes head plus body in one atomic write. A missing file gets a new head line.
 * On success it returns a line naming the file, the value count, the port and what was decoded.
 */
#include "record.h"

#include "deviceclaim.h"
#include "receiver.h"
#include "samplefile.h"
#include "textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <linux/lirc.h>

namespace sampler {

namespace {

std::string portWord(unsigned port)
{
    // Port 2 becomes "C2".
    return "C" + std::to_string(port);
}

std::string parameterNote(const RecordParameters &parameters)
{
    // With 100 ms, 2560 values and 500 centiseconds this reads "parameters: !100 =2560 +500
    // (...the first pulse awaited 5000 ms)".
    return "parameters: !" + std::to_string(parameters.silentMilliseconds) + " ="
           + std::to_string(parameters.sampleSize) + " +" + std::to_string(parameters.waitCentiseconds)
           + " (a silence of " + std::to_string(parameters.silentMilliseconds) + " ms ends the signal, at most "
           + std::to_string(parameters.sampleSize) + " values, the first pulse awaited "
           + std::to_string(parameters.waitCentiseconds * 10) + " ms)";
}

std::string codeText(const Recording &recording)
{
    return recording.decoded ? scancodeText(recording.decoded->scancode) : "unknown signal, kept raw";
}

} // namespace

std::string localMinute()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    // Reentrant local-time conversion, so the minute comes out as year-month-day hours:minutes in
    // local time.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::variant<std::string, Failure> recordIntoFile(const RecordCommand &command, IrDevice &device,
                                                  Clock &clock, const StopFlag &stop, std::string_view when)
{
    const std::string port = portWord(command.port);
    const std::string where = port + ": " + device.path();
    if (!(device.features() & LIRC_CAN_REC_MODE2) || !device.setReceiveMode2())
        return Failure{EX_UNAVAILABLE, where + ": the device cannot receive pulses and spaces (MODE2)"};

    // The head is read before waiting for a signal, so that an unreadable file fails at once.
    std::string head;
    auto old = readWholeFile(command.file);
    if (std::holds_alternative<std::string>(old)) {
        const std::string &content = std::get<std::string>(old);
        head = content.substr(0, headLength(content));
    } else if (std::get<int>(old) != ENOENT) {
        return Failure{EX_CANTCREAT, command.file + ": cannot read the file to keep its head ("
                                         + std::strerror(std::get<int>(old)) + ")"};
    }

    const RecordParameters &parameters = command.parameters;
    // The silence goes in microseconds; the claim is held in this local for the whole recording.
    auto claim = claimDevice(device, "a recording", parameters.silentMilliseconds * 1000, where);
    if (auto *failure = std::get_if<Failure>(&claim))
        return std::move(*failure);
    const bool wideband = std::get<std::unique_ptr<DeviceClaim>>(claim)->settings().wideband();
    const ReceiveLimits limits{std::chrono::milliseconds(parameters.silentMilliseconds), parameters.sampleSize,
                               std::chrono::milliseconds(parameters.waitCentiseconds * 10ull)};
    // %.3g of centiseconds over 100 shows 500 as 5 and 1250 as 12.5.
    std::printf("Recording into %s from %s.\nPoint the remote at the receiver and press its button now "
                "(waiting up to %.3g s).\n%s",
                command.file.c_str(), where.c_str(), parameters.waitCentiseconds / 100.0,
                wideband ? "Hold it close to the receiver, a few centimetres away: the learning receiver is "
                           "short-range.\n"
                         : "");
    // Flushed so that the prompt shows before the receive starts waiting.
    std::fflush(stdout);
    auto received = receiveSignal(device, clock, stop, limits, where);
    if (auto *failure = std::get_if<Failure>(&received))
        return std::move(*failure);
    auto &signal = std::get<ReceivedSignal>(received);
    // An overflowed signal is incomplete, so the file is left untouched.
    if (signal.overflowed)
        return Failure{EX_IOERR, where + ": the receiver overflowed; the signal is incomplete, nothing written"};

    Recording recording;
    recording.decoded = decode(signal.durations);
    recording.sample = Sample{signal.carrier, std::move(signal.durations)};
    recording.notes = {"recorded " + std::string(when) + " from " + where, parameterNote(parameters)};

    if (head.empty())
        head = newHeadLine(recording, when, port);
    else if (head.back() != '\n' && head.back() != '\r')
        head += '\n';
    // The whole file is replaced in one write, head first, then the body.
    if (auto failure = writeFileAtomically(command.file, head + formatBody(recording)))
        return std::move(*failure);
    return command.file + ": recorded " + std::to_string(recording.sample.durations.size())
           + " pulses and spaces from " + port + ", " + codeText(recording);
}

} // namespace sampler
