/*
 * Learns a remote key by key into the free button files from a chosen button up to the last. For
 * each free button it reads a key name from the input, records two presses through the receiver,
 * and keeps the first when pressesAlike finds the two the same. It then writes that press
 * atomically under a head line that names the key. Learning holds the device, clock, stop flag and
 * output, and turns one receive into a Press outcome that the key loop in learnRemote acts on.
 * parseLearn and runLearn build the command and open the port.
 */
#include "learn.h"

#include "deviceclaim.h"
#include "portdevice.h"
#include "quoted.h"
#include "receiver.h"
#include "transcript.h"
#include "record.h"
#include "samplefile.h"
#include "textfile.h"
#include "words.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>


namespace sampler {

namespace {

// A learning run keeps the pad's default parameters: a key press, 2560 values, 15 s to press.
const RecordParameters learningParameters{};

// One row of the closing table: the button file, the key's name and its holds text.
struct Learned
{
    std::string file;
    std::string name;
    std::string holds;
};

// A line typed, blanks around it dropped; nothing at the end of input or when a signal broke the read.
std::optional<std::string> typedLine(std::FILE *in)
{
    std::string line;
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line += char(c);
    if (c == EOF && (line.empty() || std::ferror(in)))
        return std::nullopt;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
}

// Samples that came while the user typed belong to no press.
void dropWaitingSamples(IrDevice &device)
{
    // Reads in chunks of 512 values until a read fails or returns nothing; a read failure is
    // dropped here.
    std::array<std::uint32_t, 512> samples{};
    for (;;) {
        const Result<std::size_t> got = device.read(samples);
        if (!std::holds_alternative<std::size_t>(got) || std::get<std::size_t>(got) == 0)
            return;
    }
}

// Several codes are joined with " then ", such as "A then B"; an undecoded signal is named by its
// count of values.
std::string codesText(const std::optional<Decoded> &decoded, std::size_t values)
{
    if (!decoded)
        return "raw " + std::to_string(values) + " values";
    std::string text;
    for (const DecodedCode &code : decoded->codes)
        text += (text.empty() ? "" : " then ") + scancodeText(code.scancode);
    return text;
}

// Pressed carries a recording; Again asks for the same press again; NotInTime means the wait ran
// out; Ended ends the run, with its failure.
enum class Outcome { Pressed, Again, NotInTime, Ended };

struct Press
{
    Outcome outcome = Outcome::Ended;
    Recording recording;
    std::optional<Failure> failure; // what ended the run, for Outcome::Ended
};

class Learning
{
public:
    Learning(IrDevice &device, Clock &clock, const StopFlag &stop, std::FILE *out, std::string where)
        : m_device(device), m_clock(clock), m_stop(stop), m_out(out), m_where(std::move(where))
    {
    }

    // Samples that are waiting are dropped before the prompt so that nothing from before it
    // counts. A timeout (EX_TEMPFAIL) while not stopped is NotInTime; any other failure ends the
    // run.
    Press press(const std::string &prompt)
    {
        dropWaitingSamples(m_device);
        say(prompt);
        const std::chrono::milliseconds wait(learningParameters.waitCentiseconds * 10ull);
        const ReceiveLimits limits{std::chrono::milliseconds(learningParameters.silentMilliseconds), learningParameters.sampleSize, wait};
        auto received = receiveSignal(m_device, m_clock, m_stop, limits, m_where);
        if (auto *failure = std::get_if<Failure>(&received)) {
            if (failure->status == EX_TEMPFAIL && !m_stop)
                return {Outcome::NotInTime, {}, {}};
            return {Outcome::Ended, {}, std::move(*failure)};
        }
        auto &signal = std::get<ReceivedSignal>(received);
        if (signal.overflowed) {
            say("The receiver overflowed and lost part of the signal; press it again.");
            return {Outcome::Again, {}, {}};
        }
        // More values arriving than were kept means the recording was cut at sampleSize.
        if (signal.arrived > signal.signal.durations.size()) {
            say("The signal was longer than " + std::to_string(learningParameters.sampleSize)
                + " values, too long to keep whole; press it again, briefly.");
            return {Outcome::Again, {}, {}};
        }
        if (const std::optional<std::string> why = whyNotAKeyPress(signal.signal.durations)) {
            say("That was no key press: " + *why + ".");
            return {Outcome::Again, {}, {}};
        }
        Recording recording;
        // Decoded without a carrier, and before the move, because decode reads the durations that
        // the move takes away.
        recording.decoded = decode(signal.signal.durations);
        recording.signal = std::move(signal.signal);
        return {Outcome::Pressed, std::move(recording), {}};
    }

    void say(const std::string &text)
    {
        sampler::say(m_out, text);
    }

private:
    IrDevice &m_device;
    Clock &m_clock;
    const StopFlag &m_stop;
    std::FILE *m_out;
    std::string m_where;
};

// The count line is printed even when no key was learned.
void printLearned(const std::vector<Learned> &learned, std::FILE *out)
{
    if (!learned.empty()) {
        std::fprintf(out, "\n%-10s %-24s  %s\n", "button", "key", "holds");
        for (const Learned &key : learned)
            std::fprintf(out, "%-10s %-24s  %s\n", key.file.c_str(), printable(key.name).c_str(), key.holds.c_str());
    }
    std::fprintf(out, "%zu %s learned.\n", learned.size(), learned.size() == 1 ? "key" : "keys");
    std::fflush(out);
}

} // namespace

// If either press decodes, both must decode to the same number of codes with equal scancodes.
// Otherwise the raw durations must match in length and each pair must lie within a fifth of the
// larger value: 1000 against 820 gives 180 × 5 = 900, which is alike, and 1000 against 790 gives
// 1050, which differs. Widening to 64 bits keeps the × 5 from overflowing.
bool pressesAlike(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second)
{
    const std::optional<Decoded> one = decode(first);
    const std::optional<Decoded> other = decode(second);
    if (one || other) {
        if (!one || !other || one->codes.size() != other->codes.size())
            return false;
        return std::equal(one->codes.begin(), one->codes.end(), other->codes.begin(),
                          [](const DecodedCode &a, const DecodedCode &b) { return a.scancode == b.scancode; });
    }
    if (first.size() != second.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::uint64_t larger = std::max(first[i], second[i]);
        const std::uint64_t smaller = std::min(first[i], second[i]);
        if ((larger - smaller) * 5 > larger)
            return false;
    }
    return true;
}

Result<void> learnRemote(const LearnCommand &command, IrDevice &device, Clock &clock, const StopFlag &stop,
                         std::FILE *in, std::FILE *out, std::string_view when)
{
    auto opened = openForReceiving(device, command.port, "a learning run",
                                   std::chrono::milliseconds(learningParameters.silentMilliseconds));
    if (auto *failure = std::get_if<Failure>(&opened))
        return std::move(*failure);
    const ReceivingPort &receiving = std::get<ReceivingPort>(opened);
    Learning learning(device, clock, stop, out, receiving.where);
    learning.say("Learning a remote from " + receiving.where + " into the free buttons from "
                 + buttonFile(command.from) + " on. Point the remote at the receiver.");

    std::vector<Learned> learned;
    std::optional<Failure> ended;
    unsigned button = command.from;
    // Shares the button cursor with the loop and moves it past set buttons; it is false once the
    // cursor passes the last button.
    auto nextFree = [&button] {
        while (button <= buttonCount && isSet(buttonFile(button)))
            ++button;
        return button <= buttonCount;
    };
    const std::string allSet = "Every button from " + buttonFile(command.from) + " to " + buttonFile(buttonCount)
                               + " is set";
    while (!ended) {
        if (!nextFree()) {
            learning.say(allSet + ": the run ends.");
            break;
        }
        // Checked before asking for a name, so no key is pressed twice for a button that cannot be
        // written.
        if (auto failure = checkWritable(buttonFile(button))) {
            ended = std::move(*failure);
            break;
        }
        std::fprintf(out, "\nName of the key for %s (Enter alone ends): ", buttonFile(button).c_str());
        std::fflush(out);
        const std::optional<std::string> name = typedLine(in);
        // Tested after the read, because a stop signal can break the read and leave no name.
        if (stop) {
            ended = stoppedBySignal(stop, receiving.where);
            break;
        }
        // An empty name or the end of input ends the run without a failure.
        if (!name || name->empty())
            break;

        std::optional<Recording> kept;
        // When both presses arrive, a difference starts over with a fresh first press. When the
        // second press is not a press, its outcome is handled as the first's: Again restarts both
        // presses, NotInTime passes the key over, and Ended ends the run.
        while (!kept && !ended) {
            Press first = learning.press("Press " + printable(*name) + " now.");
            if (first.outcome == Outcome::Pressed) {
                Press second = learning.press("Once more, to check it: press " + printable(*name) + " again.");
                if (second.outcome == Outcome::Pressed) {
                    const Recording &one = first.recording, &other = second.recording;
                    if (pressesAlike(one.signal.durations, other.signal.durations))
                        kept = std::move(first.recording);
                    else
                        learning.say("The two presses differ (" + codesText(one.decoded, one.signal.durations.size())
                                     + ", then " + codesText(other.decoded, other.signal.durations.size())
                                     + "): start again.");
                    continue;
                }
                first = std::move(second);
            }
            if (first.outcome == Outcome::Ended) {
                ended = std::move(first.failure);
            } else if (first.outcome == Outcome::NotInTime) {
                learning.say("No key press within "
                             + waitText(std::chrono::milliseconds(learningParameters.waitCentiseconds * 10ull)) + ": "
                             + printable(*name) + " is passed over.");
                break;
            }
        }
        // A key passed over moves on to the next name; after Ended, the outer loop stops.
        if (!kept)
            continue;
        // A button set while the key was pressed is left alone: the key goes to the next free one.
        if (!nextFree()) {
            learning.say(allSet + ": " + printable(*name) + " is not written, and the run ends.");
            break;
        }
        const std::string file = buttonFile(button);
        kept->notes = {"learned " + std::string(when) + " from " + receiving.where + ", two presses alike"};
        const std::string holds = codesText(kept->decoded, kept->signal.durations.size());
        // The first of the two alike presses is written, with its notes saying when and from which
        // port it was learned.
        if (auto failure = writeFileAtomically(file, namedHeadLine(*name, "learned " + std::string(when))
                                                         + formatBody(*kept))) {
            ended = std::move(*failure);
            break;
        }
        learning.say(file + ": " + printable(*name) + ", " + holds);
        learned.push_back({file, *name, holds});
        // Only a written key advances the cursor; nextFree still moves it past any button set in
        // the meantime.
        ++button;
    }
    // The table of learned keys is printed even when the run ends in a failure.
    printLearned(learned, out);
    if (ended)
        return std::move(*ended);
    return std::nullopt;
}

// Takes only "learn PORT" or "learn PORT --from N"; fromButton reads the "--from" word and its
// number, and any third word after the port is refused.
Result<LearnCommand> parseLearn(Words words)
{
    LearnCommand command;
    Filled filled;
    if (words.size() < 2)
        return usageError("after \"learn\": missing " + expected(Slot::Port));
    if (!fill(Slot::Port, words[1], filled))
        return usageError("word " + quoted(words[1]) + ": expected " + expected(Slot::Port));
    command.port = filled.port;
    const Words rest = words.subspan(2);
    if (rest.empty())
        return command;
    if (rest[0] != "--from")
        return usageError("word " + quoted(rest[0]) + ": expected --from N or nothing after the port");
    const std::optional<unsigned> from = fromButton(rest);
    if (!from)
        return fromButtonError(rest);
    if (rest.size() > 2)
        return usageError("word " + quoted(rest[2]) + ": one word too many for learn PORT [--from N]");
    command.from = *from;
    return command;
}

// The learned time that the notes and head line record is the local minute when the run starts.
Result<void> runLearn(const LearnCommand &command, const StopFlag &stop)
{
    auto device = openPort(command.port);
    if (auto *failure = std::get_if<Failure>(&device))
        return std::move(*failure);
    SteadyClock clock;
    return learnRemote(command, *std::get<std::unique_ptr<IrDevice>>(device), clock, stop, stdin, stdout, localMinute());
}

} // namespace sampler
