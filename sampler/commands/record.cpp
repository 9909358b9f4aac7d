/*
 * Records one infrared signal into a sample file. Before the user is prompted, the file's head is
 * read and its writability checked, so a press is not wasted. The port is then opened for
 * receiving, one signal is received and checked to be a whole key press, decoded, and written
 * atomically behind the kept head or a new head line. runRecord opens the port's device and prints
 * the summary that recordIntoFile returns; parseRecord fills the form's slots from the words.
 */
#include "record.h"

#include "deviceclaim.h"
#include "portdevice.h"
#include "quoted.h"
#include "receiver.h"
#include "samplefile.h"
#include "textfile.h"
#include "transcript.h"
#include "wraptext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <linux/lirc.h>
#include <unistd.h>

namespace sampler {

namespace {

std::string parameterNote(const RecordParameters &parameters)
{
    // Gives the parameters in the command's own notation and then in words; +150 reads as 1500 ms.
    return "parameters: !" + std::to_string(parameters.silentMilliseconds) + " ="
           + std::to_string(parameters.sampleSize) + " +" + std::to_string(parameters.waitCentiseconds)
           + " (a silence of " + std::to_string(parameters.silentMilliseconds) + " ms ends the signal, at most "
           + std::to_string(parameters.sampleSize) + " values, the first pulse awaited "
           + std::to_string(parameters.waitCentiseconds * 10) + " ms)";
}

// The head that the recording keeps, read from the file as it is now.
Result<std::string> headToKeep(const std::string &file)
{
    auto old = readWholeFile(file, maxSampleFileBytes, "the file to keep its head");
    if (auto *failure = std::get_if<Failure>(&old)) {
        // A file that does not exist yet has no head to keep: the empty head later becomes a new
        // head line.
        if (failure->systemError == ENOENT)
            return std::string();
        // Any other read failure keeps its message but is reported with the exit code for a file
        // that cannot be created.
        return Failure{EX_CANTCREAT, std::move(failure->message)};
    }
    return keptHead(std::get<std::string>(old), file);
}

// A recording that holds no key press keeps the old sample.
Result<void> notAKeyPress(const Durations &durations, const std::string &file)
{
    if (const std::optional<std::string> why = whyNotAKeyPress(durations))
        return Failure{EX_DATAERR, printable(file) + ": " + *why + "; the old sample is kept"};
    return std::nullopt;
}

std::string codeText(const Recording &recording)
{
    if (!recording.decoded)
        return "unknown signal, kept raw";
    // The codes in order, without their repeats: the file's comment says the rest.
    std::string text;
    for (const DecodedCode &code : recording.decoded->codes)
        text += (text.empty() ? "" : " then ") + scancodeText(code.scancode);
    return text;
}

} // namespace

std::optional<std::string> whyNotAKeyPress(const Durations &durations)
{
    // Checked before the length test, so a held key always gets its own advice rather than the
    // glitch message.
    if (onlyRepeatCodes(durations))
        return "only a repeat code arrived: release the key, then press it once";
    // Summed in 64 bits: many 32-bit durations could overflow a 32-bit total.
    std::uint64_t length = 0;
    for (const std::uint32_t value : durations)
        length += value;
    // Either too few values or too short a total duration marks a glitch.
    if (durations.size() < fewestFrameValues || length < shortestFrameMicroseconds)
        return "only a glitch arrived (" + std::to_string(durations.size()) + " pulses and spaces in "
               + std::to_string(length)
               + " µs), no key press: point the remote at the receiver and press its button once";
    return std::nullopt;
}

std::string localMinute()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    // localtime_r fills the local tm rather than localtime's shared static one. "YYYY-MM-DD HH:MM"
    // is 16 characters, well inside the 32-byte buffer.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

Result<std::string> recordIntoFile(const RecordCommand &command, IrDevice &device, Clock &clock,
                                   const StopFlag &stop, std::string_view when)
{
    // Whatever would make the recording fail after the press fails now, before the user presses.
    auto head = headToKeep(command.file);
    if (auto *failure = std::get_if<Failure>(&head))
        return std::move(*failure);
    if (auto failure = checkWritable(command.file))
        return std::move(*failure);

    const RecordParameters &parameters = command.parameters;
    // The port is opened with the silence that ends a signal; any failure here returns before the
    // prompt is shown.
    auto opened = openForReceiving(device, command.port, "a recording",
                                   std::chrono::milliseconds(parameters.silentMilliseconds));
    if (auto *failure = std::get_if<Failure>(&opened))
        return std::move(*failure);
    const ReceivingPort &receiving = std::get<ReceivingPort>(opened);
    const std::string &port = receiving.word;
    const std::string &where = receiving.where;
    const bool wideband = receiving.claim->settings().wideband();
    // Centiseconds times ten, computed as unsigned long long: +1500 waits 15000 ms.
    const std::chrono::milliseconds wait(parameters.waitCentiseconds * 10ull);
    // The silence ends a signal, the sample size caps its values, and the wait bounds the time
    // until the first pulse.
    const ReceiveLimits limits{std::chrono::milliseconds(parameters.silentMilliseconds), parameters.sampleSize, wait};
    // Laid out for the terminal as it is now: the pad's terminal may have grown since it opened.
    std::string prompt = "Recording into " + printable(command.file) + " from " + where + ".\n"
                         + "Point the remote at the receiver and press its button now (waiting up to " + waitText(wait)
                         + ").";
    if (wideband)
        prompt += "\nHold it close to the receiver, a few centimetres away: the learning receiver is short-range.";
    show(stdout, [prompt](std::size_t width) { return wrapLines(prompt, width); });
    auto received = receiveSignal(device, clock, stop, limits, where);
    // Any failure that receiveSignal reports returns unchanged, and the file stays as it was.
    if (auto *failure = std::get_if<Failure>(&received))
        return std::move(*failure);
    // arrived counts every pulse and space seen, while the signal holds only those kept; arrived
    // can be larger.
    auto &[signal, overflowed, arrived] = std::get<ReceivedSignal>(received);
    // An overflowed signal is refused before the key-press check, so nothing partial is ever
    // written.
    if (overflowed)
        return Failure{EX_IOERR, where + ": the receiver overflowed; the signal is incomplete, nothing written"};
    // A glitch or a repeat-only signal fails here and leaves the old sample in place.
    if (auto failure = notAKeyPress(signal.durations, command.file))
        return std::move(*failure);

    Recording recording;
    // Decoded before the durations are moved into the recording, because decode reads them.
    recording.decoded = decode(signal.durations);
    recording.signal = std::move(signal);
    recording.notes = {"recorded " + std::string(when) + " from " + where, parameterNote(parameters)};
    // Read from the recording after the move, so it counts what will be written.
    const std::size_t kept = recording.signal.durations.size();
    // With a sample size of 2560 and 3000 arriving, the note reads "cut: 2560 of 3000 pulses and
    // spaces kept (sample size =2560)".
    if (arrived > kept)
        recording.notes.push_back("cut: " + std::to_string(kept) + " of " + std::to_string(arrived)
                                  + " pulses and spaces kept (sample size =" + std::to_string(parameters.sampleSize)
                                  + ")");

    // The head as it is now: a caption edited during the wait is kept.
    head = headToKeep(command.file);
    if (auto *failure = std::get_if<Failure>(&head))
        return std::move(*failure);
    std::string &headText = std::get<std::string>(head);
    // An empty head, from a missing or empty file, gets a new head line naming the time and the
    // port.
    if (headText.empty())
        headText = newHeadLine(recording, when, port);
    // Head and body go out in one atomic replacement of the file.
    if (auto failure = writeFileAtomically(command.file, headText + formatBody(recording)))
        return std::move(*failure);
    // The summary counts the kept values and names the codes, or says that the signal stayed raw.
    std::string summary = printable(command.file) + ": recorded " + std::to_string(kept) + " pulses and spaces from "
                          + port + ", " + codeText(recording);
    if (arrived > kept)
        summary += "\nThe signal was cut: " + std::to_string(arrived) + " pulses and spaces arrived; raise the "
                   "sample size (=" + std::to_string(parameters.sampleSize) + ") and record again to keep it whole.";
    return summary;
}

Result<RecordCommand> parseRecord(Words words)
{
    // The record usage's words go into the message for one word too many.
    auto filled = fillForm(words, recordSlots, RecordCommand::row.usages[0].words);
    if (auto *failure = std::get_if<Failure>(&filled))
        return std::move(*failure);
    Filled &given = std::get<Filled>(filled);
    return RecordCommand{std::move(given.file), given.port, given.parameters};
}

Result<void> runRecord(const RecordCommand &command, const StopFlag &stop)
{
    // With no device list given, openPort first looks the port up by device paths alone.
    auto device = openPort(command.port);
    if (auto *failure = std::get_if<Failure>(&device))
        return std::move(*failure);
    SteadyClock clock;
    // The device stays owned by the variant until this function returns, so the reference holds
    // for the whole recording.
    auto summary = recordIntoFile(command, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop, localMinute());
    if (auto *failure = std::get_if<Failure>(&summary))
        return std::move(*failure);
    say(stdout, std::get<std::string>(summary));
    return std::nullopt;
}

} // namespace sampler
