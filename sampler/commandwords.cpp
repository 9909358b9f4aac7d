#include "commandwords.h"

#include "decimal.h"
#include "formats/formats.h"
#include "quoted.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace sampler {
namespace {

enum class Slot { File, Record, Port, SilentCount, SampleSize, Wait };

constexpr std::array playSlots{Slot::File, Slot::Port};
constexpr std::array recordSlots{Slot::File, Slot::Record, Slot::Port, Slot::SilentCount, Slot::SampleSize,
                                 Slot::Wait};
constexpr std::array screenSlots{Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait};

// The command forms, written once: parsing, the usage lines and the help screen all come from here.
struct Form
{
    std::span<const Slot> slots;
    std::string_view purpose;
};
constexpr Form playForm{playSlots, "play the sample stored in FILE"};
constexpr Form recordForm{recordSlots, "record a new sample into FILE"};
constexpr Form screenForm{screenSlots, "the sample screen, until Ctrl+C"};
constexpr std::array forms{playForm, recordForm, screenForm};
constexpr std::string_view helpWords = "? or --help";
constexpr std::string_view helpPurpose = "this help";
constexpr std::string_view versionWord = "--version";
// The pad's button files are buttN.but, so no form it sends begins with one of these words.
constexpr std::string_view describeWord = "describe";
constexpr std::string_view describePurpose = "what button files hold";
constexpr std::string_view protocolsWord = "protocols";
constexpr std::string_view protocolsPurpose = "the protocols that code lines name";
constexpr std::string_view importWord = "import";
constexpr std::string_view importPurpose = "other tools' files as buttons";
constexpr std::string_view exportWord = "export";
constexpr std::string_view learnWord = "learn";
constexpr std::string_view exportPurpose = "buttons as another tool's file";
constexpr std::string_view plotWord = "plot";
constexpr std::string_view plotPurpose = "signals as an SVG timing picture";
constexpr std::string_view exportFormats = "flipper, pronto, lircd, broadlink or sendir";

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

std::string formWords(const Form &form)
{
    std::string line;
    for (const Slot slot : form.slots)
        line += (line.empty() ? "" : " ") + std::string(shortName(slot));
    return line;
}

// The slot that a word looks made for: q's, the port's or a parameter's, else a file's; none for a word
// that fits nowhere.
std::optional<Slot> kindOf(std::string_view word)
{
    Filled scratch;
    for (const Slot slot : {Slot::Record, Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait}) {
        if (fill(slot, word, scratch))
            return slot;
    }
    return isPlainFileName(word) ? std::optional(Slot::File) : std::nullopt;
}

// How much the words look like the form: words in their slot's place count twice, words of a kind the
// form has once; words of a kind it has not, and words beyond its length, count against it.
int resemblance(std::span<const std::string_view> words, const Form &form)
{
    int score = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<Slot> kind = kindOf(words[i]);
        const bool ofTheForm = kind && std::find(form.slots.begin(), form.slots.end(), *kind) != form.slots.end();
        score += ofTheForm ? 1 : -1;
        if (i < form.slots.size() && kind == form.slots[i])
            ++score;
        if (i >= form.slots.size())
            --score;
    }
    return score;
}

Result<Filled> fillForm(std::span<const std::string_view> words, const Form &whole)
{
    const std::span<const Slot> form = whole.slots;
    Filled filled;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (i == words.size())
            return usageError("after " + quoted(words.back()) + ": missing " + expected(form[i]));
        if (!fill(form[i], words[i], filled))
            return usageError("word " + quoted(words[i]) + ": expected " + expected(form[i]));
    }
    if (words.size() > form.size())
        return usageError("word " + quoted(words[form.size()]) + ": one word too many for " + formWords(whole));
    return filled;
}

// "N", "N-M" or several of them joined by commas; nothing for any other word.
std::optional<std::vector<SignalRange>> signalRanges(std::string_view word)
{
    constexpr std::uint32_t most = 100000000;
    std::vector<SignalRange> ranges;
    for (std::size_t start = 0; start <= word.size();) {
        const std::size_t end = std::min(word.find(',', start), word.size());
        const std::string_view range = word.substr(start, end - start);
        const std::size_t dash = range.find('-');
        const auto first = positiveDecimal(range.substr(0, dash), most);
        const auto last = dash == std::string_view::npos ? first : positiveDecimal(range.substr(dash + 1), most);
        if (!first || !last || *last < *first)
            return std::nullopt;
        ranges.push_back({*first, *last});
        start = end + 1;
    }
    return ranges;
}

// "--from N", the first button a run may fill; nothing for other words.
std::optional<unsigned> fromButton(std::span<const std::string_view> words)
{
    if (words.size() < 2 || words[0] != "--from")
        return std::nullopt;
    return positiveDecimal(words[1], buttonCount);
}

Failure fromButtonError(std::span<const std::string_view> words)
{
    return usageError((words.size() > 1 ? "word " + quoted(words[1]) : std::string("after \"--from\""))
                      + ": expected a button number from 1 to " + std::to_string(buttonCount));
}

// learn PORT [--from N]
Result<Command> parseLearn(std::span<const std::string_view> words)
{
    LearnCommand command;
    Filled filled;
    if (words.empty())
        return usageError("after \"learn\": missing " + expected(Slot::Port));
    if (!fill(Slot::Port, words[0], filled))
        return usageError("word " + quoted(words[0]) + ": expected " + expected(Slot::Port));
    command.port = filled.port;
    const std::span<const std::string_view> rest = words.subspan(1);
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

// import [--from N] [--replace] [--signals N-M,...] FILE...
// import --list [--signals N-M,...] FILE...
Result<Command> parseImport(std::span<const std::string_view> words)
{
    ImportCommand command;
    std::size_t at = 0;
    for (; at < words.size() && words[at].starts_with("--"); ++at) {
        if (words[at] == "--replace") {
            command.replace = true;
        } else if (words[at] == "--again") {
            command.again = true;
        } else if (words[at] == "--list") {
            command.list = true;
        } else if (words[at] == "--signals") {
            const bool given = at + 1 < words.size();
            const auto ranges = given ? signalRanges(words[at + 1]) : std::nullopt;
            if (!ranges)
                return usageError((given ? "word " + quoted(words[at + 1]) : std::string("after \"--signals\""))
                                  + ": expected signal numbers as import --list shows them, such as 51-100 or 3,7,9-12");
            command.signalNumbers = *ranges;
            ++at;
        } else if (words[at] == "--from") {
            const auto number = fromButton(words.subspan(at));
            if (!number)
                return fromButtonError(words.subspan(at));
            command.from = *number;
            ++at;
        } else {
            return usageError("word " + quoted(words[at])
                              + ": expected --from N, --replace, --again, --signals N-M, --list or a file to import");
        }
    }
    if (command.list && (command.replace || command.again || command.from != 1))
        return usageError("--list writes no button: it takes no --from, --replace or --again");
    if (at == words.size())
        return usageError("after " + quoted(at ? words[at - 1] : importWord) + ": missing the files to import");
    command.files.assign(words.begin() + std::ptrdiff_t(at), words.end());
    return command;
}

// A play or the sample screen, whichever the words look more like; of two alike, the one of their length.
const Form &likeliestForm(std::span<const std::string_view> words)
{
    const int playScore = resemblance(words, playForm), screenScore = resemblance(words, screenForm);
    return screenScore > playScore || (screenScore == playScore && words.size() == screenForm.slots.size())
               ? screenForm
               : playForm;
}

} // namespace

Result<Command> parseCommandWords(std::span<const std::string_view> words)
{
    if (words.empty())
        return usageError("no words: give a button file and a port to play, or ? for help");
    if (words[0] == "?" || words[0] == "--help" || words[0] == "-h") {
        if (words.size() > 1)
            return usageError("word " + quoted(words[1]) + ": nothing may follow " + std::string(words[0]));
        return HelpCommand{};
    }
    if (words[0] == versionWord) {
        if (words.size() > 1)
            return usageError("word " + quoted(words[1]) + ": nothing may follow " + std::string(versionWord));
        return VersionCommand{};
    }
    if (words[0] == describeWord) {
        if (words.size() < 2)
            return usageError("after \"describe\": missing the button files");
        return DescribeCommand{{words.begin() + 1, words.end()}};
    }
    if (words[0] == protocolsWord) {
        if (words.size() > 1)
            return usageError("word " + quoted(words[1]) + ": nothing may follow protocols");
        return ProtocolsCommand{};
    }
    if (words[0] == importWord)
        return parseImport(words.subspan(1));
    if (words[0] == learnWord)
        return parseLearn(words.subspan(1));
    if (words[0] == exportWord) {
        const bool decoded = words.size() > 1 && words[1] == "--decoded";
        const std::span<const std::string_view> rest = words.subspan(decoded ? 1 : 0);
        if (rest.size() < 3)
            return usageError("after " + quoted(rest.back()) + ": missing "
                              + (rest.size() < 2 ? "the format, " + std::string(exportFormats) : "the button files"));
        if (!formats::exportFormat(rest[1]))
            return usageError("word " + quoted(rest[1]) + ": expected the format, " + std::string(exportFormats));
        return ExportCommand{std::string(rest[1]), {rest.begin() + 2, rest.end()}, decoded};
    }
    if (words[0] == plotWord) {
        if (words.size() < 2)
            return usageError("after \"plot\": missing the button files");
        return PlotCommand{{words.begin() + 1, words.end()}};
    }
    // The form is told by its second word, "q" for a recording, or by a first word that is a port.
    if (words.size() > 1 && words[1] == "q") {
        auto filled = fillForm(words, recordForm);
        if (auto *given = std::get_if<Filled>(&filled))
            return RecordCommand{std::move(given->file), given->port, given->parameters};
        return std::get<Failure>(std::move(filled));
    }
    // Otherwise a play or the sample screen.
    const Form *likeliest = &likeliestForm(words);
    auto filled = fillForm(words, *likeliest);
    if (auto *failure = std::get_if<Failure>(&filled))
        return std::move(*failure);
    Filled &given = std::get<Filled>(filled);
    if (likeliest == &screenForm)
        return ScreenCommand{given.port, given.parameters};
    if (likeliest == &recordForm)
        return RecordCommand{std::move(given.file), given.port, given.parameters};
    return PlayCommand{std::move(given.file), given.port};
}

namespace {

using Usage = std::pair<std::string, std::string_view>; // the words, what they do

// The sampler's own forms, which the pad never sends, each behind its first word.
struct OwnForm
{
    std::string_view words;
    std::string_view purpose;
};
const std::array ownForms{
    OwnForm{"describe FILE...", describePurpose},
    OwnForm{"protocols", protocolsPurpose},
    OwnForm{"import [--from N] [--replace] [--again] [--signals N-M,...] FILE...", importPurpose},
    OwnForm{"import --list [--signals N-M,...] FILE...", "the signals that import would take, numbered"},
    OwnForm{"export [--decoded] FORMAT FILE...", exportPurpose},
    OwnForm{"learn PORT [--from N]", "a remote learned key by key"},
    OwnForm{"plot FILE... > FILE.svg", plotPurpose},
    OwnForm{"--version", "the version"},
};

std::vector<Usage> padUsages()
{
    std::vector<Usage> usages;
    for (const Form &form : forms)
        usages.emplace_back("quorvane-sampler " + formWords(form), form.purpose);
    usages.emplace_back("quorvane-sampler " + std::string(helpWords), helpPurpose);
    return usages;
}

std::vector<Usage> ownUsages()
{
    std::vector<Usage> usages;
    for (const OwnForm &form : ownForms)
        usages.emplace_back(std::string(form.words), form.purpose);
    return usages;
}

// Lines of words and purposes, the purposes in one column behind the widest words up to `widest`.
void appendAligned(std::vector<UsageLine> &lines, std::string_view firstLead, std::string_view lead,
                   const std::vector<Usage> &usages, std::size_t widest)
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

} // namespace

std::vector<UsageLine> usageLines()
{
    std::vector<UsageLine> lines;
    appendAligned(lines, "usage: ", "       ", padUsages(), std::string_view("quorvane-sampler FILE q PORT !s =n +w").size());
    lines.push_back({"Of its own, which the pad never sends:", "", 0});
    appendAligned(lines, "  ", "  ", ownUsages(), std::string_view("plot FILE... > FILE.svg").size());
    return lines;
}

std::string usageOf(std::span<const std::string_view> words)
{
    const std::string_view first = words.empty() ? std::string_view() : words[0];
    const bool listing = std::find(words.begin(), words.end(), "--list") != words.end();
    std::optional<Usage> usage;
    for (const OwnForm &form : ownForms) {
        const bool itsWord = form.words.substr(0, form.words.find(' ')) == first;
        if (itsWord && (first != importWord || form.words.starts_with("import --list") == listing)) {
            usage = Usage{"quorvane-sampler " + std::string(form.words), form.purpose};
            break;
        }
    }
    if (first == "?" || first == "--help" || first == "-h")
        usage = padUsages().back();
    if (!usage) {
        const bool recording = words.size() > 1 && words[1] == "q";
        const bool screen = !recording && !words.empty() && &likeliestForm(words) == &screenForm;
        usage = padUsages()[recording ? 1 : screen ? 2 : 0];
    }
    return "usage: " + usage->first + "  " + std::string(usage->second)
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
