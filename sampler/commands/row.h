#pragma once

#include "failure.h"
#include "stopsignals.h"

#include <concepts>
#include <span>
#include <string_view>

namespace sampler {

// The words after the program's name.
using Words = std::span<const std::string_view>;

// One form of a command as its usage line shows it: its words after the program's name, and what it does.
struct Usage
{
    std::string_view words;
    std::string_view purpose;
};

// Who sends a command: the pad (its usage lines come first, with the program's name) or only a person.
enum class SentBy { pad = 1, person };

// A command of the sampler, as everything else reads it: the command words parse through its row, the
// usage, usage errors and the help show its lines, main tells a failure by its summary and runs it through
// the row. Each command's header gives one, as the static member `row` of its parsed words.
template <class Parsed>
struct CommandRow
{
    std::span<const std::string_view> names; // first words that name it; none for the pad's forms, told by their shape
    SentBy sentBy;
    std::span<const Usage> usages;                    // a line each form
    std::string_view notDone;                         // what did not happen, as a failure's notification says it
    Result<Parsed> (*parse)(Words words);             // all its words, the first included
    Result<void> (*run)(const Parsed &command, const StopFlag &stop);
};

// Whether a row gives everything: a row that leaves a member out does not build (see commandwords.h).
template <class Parsed>
consteval bool complete(const CommandRow<Parsed> &row)
{
    bool usagesGiven = !row.usages.empty();
    for (const Usage &usage : row.usages)
        usagesGiven = usagesGiven && !usage.words.empty() && !usage.purpose.empty();
    const bool sender = row.sentBy == SentBy::pad || row.sentBy == SentBy::person;
    return sender && (!row.names.empty() || row.sentBy == SentBy::pad) && usagesGiven && !row.notDone.empty()
        && row.parse && row.run;
}

template <class Parsed>
concept CommandWithARow = std::same_as<decltype(Parsed::row), const CommandRow<Parsed>> && complete(Parsed::row);

} // namespace sampler
