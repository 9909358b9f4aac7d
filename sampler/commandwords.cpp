#include "commandwords.h"

#include "decimal.h"
#include "quoted.h"

#include <array>
#include <limits>

namespace sampler {
namespace {

enum class Slot { File, Record, Port, SilentCount, SampleSize, Wait };

constexpr std::array playForm{Slot::File, Slot::Port};
constexpr std::array recordForm{Slot::File, Slot::Record, Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait};
constexpr std::array screenForm{Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait};

// What belongs in a slot, as the usage line and a message say it.
std::string_view shortName(Slot slot)
{
    constexpr std::array<std::string_view, 6> names{"FILE", "q", "PORT", "!s", "=n", "+w"};
    return names[std::size_t(slot)];
}

std::string expected(Slot slot)
{
    switch (slot) {
    case Slot::File:
        return "the button file, a plain file name in the current folder such as butt7.but";
    case Slot::Record:
        return "q";
    case Slot::Port:
        return "the port, C and a number from 1 such as C2";
    case Slot::SilentCount:
        return "the silent count, ! and milliseconds from 1 to " + std::to_string(maxSilentMilliseconds)
             + " such as !100";
    case Slot::SampleSize:
        return "the sample size, = and a number of values from 1 to " + std::to_string(maxSampleSize)
             + " such as =2560";
    case Slot::Wait:
        return "the timeout cursor position, + and hundredths of a second from 1 to "
             + std::to_string(maxWaitCentiseconds) + " such as +1500";
    }
    return {};
}

Failure usageError(std::string message)
{
    return Failure{EX_USAGE, std::move(message)};
}

bool isPlainFileName(std::string_view word)
{
    return !word.empty() && word != "." && word != ".." && word.find_first_of(std::string_view("/\0", 2))
        == std::string_view::npos;
}

struct Filled
{
    std::string file;
    unsigned port = 0;
    RecordParameters parameters;
};

// A marker and its number, such as "!100".
bool fillNumber(std::string_view word, char marker, unsigned max, bool leadingZeros, unsigned &value)
{
    if (word.size() < 2 || word.front() != marker || (!leadingZeros && word[1] == '0'))
        return false;
    const std::optional<std::uint32_t> number = positiveDecimal(word.substr(1), max);
    value = number.value_or(value);
    return number.has_value();
}

// Whether `word` fills `slot`; what it says goes into `filled`.
bool fill(Slot slot, std::string_view word, Filled &filled)
{
    switch (slot) {
    case Slot::File:
        filled.file = word;
        return isPlainFileName(word);
    case Slot::Record:
        return word == "q";
    case Slot::Port:
        return fillNumber(word, 'C', std::numeric_limits<unsigned>::max(), false, filled.port);
    case Slot::SilentCount:
        return fillNumber(word, '!', maxSilentMilliseconds, true, filled.parameters.silentMilliseconds);
    case Slot::SampleSize:
        return fillNumber(word, '=', maxSampleSize, true, filled.parameters.sampleSize);
    case Slot::Wait:
        return fillNumber(word, '+', maxWaitCentiseconds, true, filled.parameters.waitCentiseconds);
    }
    return false;
}

std::variant<Filled, Failure> fillForm(std::span<const std::string_view> words, std::span<const Slot> form)
{
    Filled filled;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (i == words.size())
            return usageError("after " + quoted(words.back()) + ": missing " + expected(form[i]));
        if (!fill(form[i], words[i], filled))
            return usageError("word " + quoted(words[i]) + ": expected " + expected(form[i]));
    }
    if (words.size() > form.size()) {
        std::string line;
        for (const Slot slot : form)
            line += (line.empty() ? "" : " ") + std::string(shortName(slot));
        return usageError("word " + quoted(words[form.size()]) + ": one word too many for " + line);
    }
    return filled;
}

} // namespace

std::variant<Command, Failure> parseCommandWords(std::span<const std::string_view> words)
{
    if (words.empty())
        return usageError("no words: give a button file and a port to play, or ? for help");
    if (words[0] == "?" || words[0] == "--help" || words[0] == "-h") {
        if (words.size() > 1)
            return usageError("word " + quoted(words[1]) + ": nothing may follow ?");
        return HelpCommand{};
    }
    // The form is told by its second word, "q" for a recording, or by a first word that is a port.
    if (words.size() > 1 && words[1] == "q") {
        auto filled = fillForm(words, recordForm);
        if (auto *given = std::get_if<Filled>(&filled))
            return RecordCommand{std::move(given->file), given->port, given->parameters};
        return std::get<Failure>(std::move(filled));
    }
    if (words.size() == screenForm.size() || (words.size() != playForm.size() && words[0].starts_with('C'))) {
        auto filled = fillForm(words, screenForm);
        if (auto *given = std::get_if<Filled>(&filled))
            return ScreenCommand{given->port, given->parameters};
        return std::get<Failure>(std::move(filled));
    }
    auto filled = fillForm(words, playForm);
    if (auto *given = std::get_if<Filled>(&filled))
        return PlayCommand{std::move(given->file), given->port};
    return std::get<Failure>(std::move(filled));
}

std::string usageSummary()
{
    return "usage: quorvane-sampler FILE PORT            play the sample stored in FILE\n"
           "       quorvane-sampler FILE q PORT !s =n +w record a new sample into FILE\n"
           "       quorvane-sampler PORT !s =n +w        the sample screen\n"
           "       quorvane-sampler ?                    the help screen\n"
           "(the pad starts it as pulsrec.exe; PORT is C1, C2, ...; !s silence in ms,\n"
           " =n values kept, +w wait in 1/100 s)\n";
}

namespace {

// A word as a shell takes it back: in single quotes unless it holds only characters no shell changes.
std::string shellWord(const std::string &word)
{
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789._+=-:,@%/") == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string recordingCommandLine(const Command &command)
{
    RecordCommand recording;
    if (const auto *play = std::get_if<PlayCommand>(&command))
        recording = RecordCommand{play->file, play->port, RecordParameters{}};
    else if (const auto *record = std::get_if<RecordCommand>(&command))
        recording = *record;
    else
        return {};
    const RecordParameters &given = recording.parameters;
    // Typed into a shell: bash would take "!100" for an event of its history.
    return "quorvane-sampler " + shellWord(printable(recording.file)) + " q C" + std::to_string(recording.port)
         + " '!" + std::to_string(given.silentMilliseconds) + "' =" + std::to_string(given.sampleSize) + " +"
         + std::to_string(given.waitCentiseconds);
}

} // namespace sampler
