#include "commandwords.h"

#include "commands/words.h"
#include "quoted.h"

#include <algorithm>
#include <optional>

namespace sampler {
namespace {

// A command's words parsed by its row, as a command of any kind.
template <class Parsed>
Result<Command> parsedBy(const CommandRow<Parsed> &row, Words words)
{
    auto parsed = row.parse(words);
    if (auto *failure = std::get_if<Failure>(&parsed))
        return std::move(*failure);
    return Command(std::get<Parsed>(std::move(parsed)));
}

// Calls `visit` with the row of the pad's form that the words look like.
template <class Visit>
auto onPadForm(Words words, Visit visit)
{
    switch (likeliestPadForm(words)) {
    case PadForm::record:
        return visit(RecordCommand::row);
    case PadForm::screen:
        return visit(ScreenCommand::row);
    case PadForm::play:
        break;
    }
    return visit(PlayCommand::row);
}

template <class Parsed>
bool names(const CommandRow<Parsed> &row, std::string_view word)
{
    return std::find(row.names.begin(), row.names.end(), word) != row.names.end();
}

} // namespace

Result<Command> parseCommandWords(Words words)
{
    if (words.empty())
        return usageError("no words: give a button file and a port to play, or ? for help");
    std::optional<Result<Command>> parsed;
    anyRow([&](const auto &row) {
        if (names(row, words[0]))
            parsed = parsedBy(row, words);
        return parsed.has_value();
    });
    if (parsed)
        return std::move(*parsed);
    return onPadForm(words, [&](const auto &row) { return parsedBy(row, words); });
}

namespace {

using UsageText = std::pair<std::string, std::string_view>; // the words, what they do

// Lines of words and purposes, the purposes in one column behind the widest words up to `widest`.
void appendAligned(std::vector<UsageLine> &lines, std::string_view firstLead, std::string_view lead,
                   const std::vector<UsageText> &usages, std::size_t widest)
{
    std::size_t column = 0;
    for (const auto &[words, purpose] : usages)
        column = std::max(column, std::min(words.size(), widest));
    column += lead.size() + 2;
    for (std::size_t i = 0; i < usages.size(); ++i) {
        const auto &[words, purpose] = usages[i];
        lines.push_back({std::string(i == 0 ? firstLead : lead) + words, std::string(purpose), column});
    }
}

// The usages of the commands that `sentBy` sends, the pad's with the program's name.
std::vector<UsageText> usagesSentBy(SentBy sentBy)
{
    const std::string lead = sentBy == SentBy::pad ? "quorvane-sampler " : "";
    std::vector<UsageText> usages;
    anyRow([&](const auto &row) {
        if (row.sentBy == sentBy) {
            for (const Usage &usage : row.usages)
                usages.emplace_back(lead + std::string(usage.words), usage.purpose);
        }
        return false;
    });
    return usages;
}

// Of a command's forms, the one that the words concern: a form marked by an option of its own as its
// second word (import --list) when the words give that option, else the first.
template <class Parsed>
const Usage &formOf(const CommandRow<Parsed> &row, Words words)
{
    for (const Usage &usage : row.usages) {
        const std::size_t blank = usage.words.find(' ');
        if (blank == std::string_view::npos)
            continue;
        const std::string_view mark = usage.words.substr(blank + 1, usage.words.find(' ', blank + 1) - blank - 1);
        if (mark.starts_with("--") && std::find(words.begin(), words.end(), mark) != words.end())
            return usage;
    }
    return row.usages.front();
}

} // namespace

std::vector<UsageLine> usageLines()
{
    // The purposes line up behind the longest form of the pad's, the recording, and of the others behind
    // the plot's: a longer form has its purpose further out, or on a line of its own.
    const std::size_t padWidest = std::string_view("quorvane-sampler ").size() + RecordCommand::row.usages[0].words.size();
    std::vector<UsageLine> lines;
    appendAligned(lines, "usage: ", "       ", usagesSentBy(SentBy::pad), padWidest);
    lines.push_back({"Of its own, which the pad never sends:", "", 0});
    appendAligned(lines, "  ", "  ", usagesSentBy(SentBy::person), PlotCommand::row.usages[0].words.size());
    return lines;
}

std::string usageOf(Words words)
{
    std::optional<Usage> usage;
    if (!words.empty()) {
        anyRow([&](const auto &row) {
            if (names(row, words[0]))
                usage = formOf(row, words);
            return usage.has_value();
        });
    }
    if (!usage)
        usage = onPadForm(words, [](const auto &row) { return row.usages.front(); });
    return "usage: quorvane-sampler " + std::string(usage->words) + "  " + std::string(usage->purpose)
           + "\nquorvane-sampler --help shows every form and what its words mean.";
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
