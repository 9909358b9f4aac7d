/*
 * Turns command words into filled slots. For each slot, fill both tests a word and stores its
 * value. fillForm walks a form's slots in order and turns the first misfit into a usage error.
 * likeliestPadForm guesses which pad form ill-formed words meant, by scoring how well each word's
 * kind fits each form. The file also builds button file names and tests whether one exists.
 */
#include "words.h"

#include "decimal.h"
#include "quoted.h"

#include <algorithm>
#include <limits>

#include <sys/stat.h>

namespace sampler {
namespace {

bool isPlainFileName(std::string_view word)
{
    // Rejects an empty word, "." and "..", and any slash or NUL byte. The view is built with
    // length 2 so that the NUL is among the bytes searched.
    return !word.empty() && word != "." && word != ".." && word.find_first_of(std::string_view("/\0", 2))
        == std::string_view::npos;
}

// A marker and its number, such as "!100".
bool fillNumber(std::string_view word, char marker, unsigned max, bool leadingZeros, unsigned &value)
{
    // The port alone refuses a number that starts with 0, such as C01; for the other markers,
    // positiveDecimal judges the digits.
    if (word.size() < 2 || word.front() != marker || (!leadingZeros && word[1] == '0'))
        return false;
    const std::optional<std::uint32_t> number = positiveDecimal(word.substr(1), max);
    // value changes only when the number parses, so a failed try leaves the slot as it was.
    value = number.value_or(value);
    return number.has_value();
}

// The slot that a word looks made for: q's, the port's or a parameter's, else a file's; none for a word
// that fits nowhere.
std::optional<Slot> kindOf(std::string_view word)
{
    // Filling scratch only tests the word; the values stored there are thrown away.
    Filled scratch;
    for (const Slot slot : {Slot::Record, Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait}) {
        if (fill(slot, word, scratch))
            return slot;
    }
    // File is tried last, after every marked kind, since nearly any word passes as a plain file
    // name.
    return isPlainFileName(word) ? std::optional(Slot::File) : std::nullopt;
}

// How much the words look like the form: words in their slot's place count twice, words of a kind the
// form has once; words of a kind it has not, and words beyond its length, count against it.
int resemblance(Words words, std::span<const Slot> form)
{
    int score = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<Slot> kind = kindOf(words[i]);
        const bool ofTheForm = kind && std::find(form.begin(), form.end(), *kind) != form.end();
        // For example, C2 !100 against a form that begins Port, SilentCount scores 2 for each
        // word, kind and place together, 4 in all.
        score += ofTheForm ? 1 : -1;
        if (i < form.size() && kind == form[i])
            ++score;
        // Each word past the form's end loses one more point, on top of its kind's score.
        if (i >= form.size())
            --score;
    }
    return score;
}

} // namespace

Failure usageError(std::string message)
{
    return Failure{EX_USAGE, std::move(message)};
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
        // The limits named here are the same constants that fill checks against.
        return "the silent count, ! and milliseconds from 1 to " + std::to_string(maxSilentMilliseconds)
             + " such as !100";
    case Slot::SampleSize:
        return "the sample size, = and a number of values from 1 to " + std::to_string(maxSampleSize)
             + " such as =2560";
    case Slot::Wait:
        return "the timeout cursor position, + and hundredths of a second from 1 to "
             + std::to_string(maxWaitCentiseconds) + " such as +1500";
    }
    // Reached only for a value outside the enum; it gives an empty description.
    return {};
}

bool fill(Slot slot, std::string_view word, Filled &filled)
{
    switch (slot) {
    case Slot::File:
        // Stored before the check, so filled.file holds the word even when it is refused.
        filled.file = word;
        return isPlainFileName(word);
    case Slot::Record:
        return word == "q";
    case Slot::Port:
        // The port's only limits are unsigned's range and the ban on a leading zero.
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

Result<Filled> fillForm(Words words, std::span<const Slot> slots, std::string_view formWords)
{
    Filled filled;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Fewer words than slots: the message names the last word given and the first slot that is
        // missing.
        if (i == words.size())
            return usageError("after " + quoted(words.back()) + ": missing " + expected(slots[i]));
        // The first word that does not fit its slot ends the parse, with what that slot expects.
        if (!fill(slots[i], words[i], filled))
            return usageError("word " + quoted(words[i]) + ": expected " + expected(slots[i]));
    }
    // Only the first word beyond the form is named in the message.
    if (words.size() > slots.size())
        return usageError("word " + quoted(words[slots.size()]) + ": one word too many for " + std::string(formWords));
    return filled;
}

PadForm likeliestPadForm(Words words)
{
    // A q in the record slot's place settles the form at once.
    if (words.size() > 1 && words[1] == "q")
        return PadForm::record;
    const int playScore = resemblance(words, playSlots), screenScore = resemblance(words, screenSlots);
    // A tie goes to the screen only when the word count equals the screen form's length; otherwise
    // play wins.
    return screenScore > playScore || (screenScore == playScore && words.size() == screenSlots.size())
               ? PadForm::screen
               : PadForm::play;
}

std::optional<unsigned> fromButton(Words words)
{
    if (words.size() < 2 || words[0] != "--from")
        return std::nullopt;
    // Parsed with the button count as its limit.
    return positiveDecimal(words[1], buttonCount);
}

Failure fromButtonError(Words words)
{
    // With no word after --from, the message points after it instead.
    return usageError((words.size() > 1 ? "word " + quoted(words[1]) : std::string("after \"--from\""))
                      + ": expected a button number from 1 to " + std::to_string(buttonCount));
}

std::string buttonFile(unsigned number, const std::string &folder)
{
    // The folder is prepended as given, so it must end in its own slash: number 7 with an empty
    // folder gives butt7.but.
    return folder + "butt" + std::to_string(number) + ".but";
}

bool isSet(const std::string &file)
{
    struct stat status = {};
    // lstat rather than stat, so a dangling symbolic link still counts as set.
    return lstat(file.c_str(), &status) == 0;
}

} // namespace sampler
