/*
 * Turns the signals held in other IR tools' files into button files in the current folder, or only
 * lists them numbered. gather reads every file, merges each file's readable entries and its
 * unreadable ones into one sequence numbered from 1, and both listing and import filter it the
 * same way with the --signals ranges. For each entry, bodyOf builds the button body and a short
 * "holds" text, and buttonContent adds the head line and checks that the result parses as a sample
 * file. importButtons walks the items with one button cursor that only moves forward. It keeps a
 * map of the imported bodies that buttons already hold, so the same entry is not written twice,
 * and turns its counts into the run's result. parseImport builds the command from the words, and
 * runImport prints the table first, then the notices.
 */
#include "importbuttons.h"

#include "formats/formats.h"
#include "decimal.h"
#include "portdevice.h"
#include "quoted.h"
#include "samplefile.h"
#include "textfile.h"
#include "words.h"


#include <algorithm>
#include <map>
#include <variant>

namespace sampler {

namespace {

// Keeps what follows the last '/'. With no '/', rfind gives npos, and npos + 1 wraps to 0, so
// "b.ir" comes back whole; "a/b.ir" gives "b.ir".
std::string baseName(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// The "FILE line N" form that the table's from column and the notices use for an entry.
std::string whereFrom(const formats::Entry &entry)
{
    return printable(entry.file) + " line " + std::to_string(entry.line);
}

// The body of a button that a signal fills, and what it holds as the table says it.
struct Body
{
    // The note line and then the signal lines, everything a button file holds below its head line.
    std::string text;
    // A short text for the table's holds column: the scancode, the decoded codes, or "raw N
    // values".
    std::string holds;
};

// The note names the file's base name and line, and importedBodies recognises an imported button
// by its leading "# imported from ". Two entries at the same line of files with the same base name
// therefore give equal bodies when their signals are equal.
Body bodyOf(const formats::Entry &entry)
{
    const std::string note = "# imported from " + printable(baseName(entry.file)) + " line "
                             + std::to_string(entry.line) + "\n";
    // A code goes at its protocol's carrier: the body needs no carrier line for it. Where the scancode is
    // only the parameters in a row, the code line says them as the file did.
    if (const auto *scancode = std::get_if<Scancode>(&entry.content)) {
        // With no code text, or with a protocol that has a scancode layout, the line falls back to
        // the scancode form.
        const std::optional<std::string> code = codeText(*scancode);
        const std::string line = hasScancodeLayout(scancode->protocol) || !code ? "scancode " + scancodeText(*scancode)
                                                                               : "code " + *code;
        return {note + line + "\n", scancodeText(*scancode)};
    }
    const Signal &signal = std::get<Signal>(entry.content);
    // Decoded with the entry's carrier; the recording's notes are left empty.
    Recording recording{signal, decode(signal.durations, signal.carrier), {}};
    const std::string holds = recording.decoded ? decodedText(*recording.decoded, false)
                                                : "raw " + std::to_string(signal.durations.size()) + " values";
    return {note + formatBody(recording), holds};
}

// One numbered thing of the files: a signal to import, or an entry that cannot be read.
struct Item
{
    // The 1-based position among all items of all files, entries and errors alike.
    std::size_t number = 0;
    std::variant<formats::Entry, formats::EntryError> content;
};

// The items of every file, numbered through the files in order and within a file by line, so that a
// number stands for the same entry in a listing and in an import. A file that cannot be read is a notice.
std::vector<Item> gather(const std::vector<std::string> &files, std::vector<std::string> &notices)
{
    std::vector<Item> items;
    for (const std::string &file : files) {
        // A file that cannot be read adds exactly one notice and no items, so the numbers of later
        // files move down by that file's count.
        auto text = readWholeFile(file, formats::maxImportBytes);
        if (auto *failure = std::get_if<Failure>(&text)) {
            notices.push_back(std::move(failure->message));
            continue;
        }
        formats::Imported imported = formats::importSignals(std::get<std::string>(text), file);
        auto entry = imported.entries.begin();
        auto error = imported.errors.begin();
        while (entry != imported.entries.end() || error != imported.errors.end()) {
            const bool errorFirst = entry == imported.entries.end()
                                    || (error != imported.errors.end() && error->line <= entry->line);
            if (errorFirst)
                items.push_back({items.size() + 1, std::move(*error++)});
            else
                items.push_back({items.size() + 1, std::move(*entry++)});
        }
    }
    return items;
}

// With no ranges every number is selected; otherwise any range that covers the number, both ends
// included, selects it.
bool selected(const ImportCommand &command, std::size_t number)
{
    const std::vector<SignalRange> &ranges = command.signalNumbers;
    return ranges.empty() || std::any_of(ranges.begin(), ranges.end(), [number](const SignalRange &range) {
               return range.first <= number && number <= range.last;
           });
}

std::string whereFrom(const formats::EntryError &error)
{
    return printable(error.file) + " line " + std::to_string(error.line);
}

// "51-120" or "51-60,72": the numbers as --signals takes them.
std::string rangesText(const std::vector<std::size_t> &numbers)
{
    std::string text;
    for (std::size_t at = 0; at < numbers.size();) {
        std::size_t end = at;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        text += (text.empty() ? "" : ",") + std::to_string(numbers[at])
                + (end > at ? "-" + std::to_string(numbers[end]) : "");
        at = end + 1;
    }
    return text;
}

std::string counted(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " signal" : " signals");
}

// A message about the button that would have been written, said of the entry it came from: that button
// file was never written.
std::string withoutButton(const std::string &message, const std::string &button)
{
    if (message.starts_with(button + " line ")) {
        const std::size_t colon = message.find(": ");
        return colon == std::string::npos ? message : message.substr(colon + 2);
    }
    return message.starts_with(button) ? "its button" + message.substr(button.size()) : message;
}

// Where --signals names no signal of the files: a notice that says which numbers they have.
void noteEmptySelection(const ImportCommand &command, std::size_t selectedItems, std::size_t items,
                        std::vector<std::string> &notices)
{
    if (command.signalNumbers.empty() || selectedItems > 0)
        return;
    std::string ranges;
    for (const SignalRange &range : command.signalNumbers)
        ranges += (ranges.empty() ? "" : ",") + std::to_string(range.first)
                  + (range.last > range.first ? "-" + std::to_string(range.last) : "");
    const bool one = command.signalNumbers.size() == 1 && command.signalNumbers[0].first == command.signalNumbers[0].last;
    const std::string has = items == 0   ? "the files hold no signals"
                            : items == 1 ? "the files hold only signal 1"
                                         : "the files' signals are numbered 1 to " + std::to_string(items);
    notices.push_back((one ? "there is no signal " : "there are no signals ") + ranges + ": " + has
                      + " (import --list shows them)");
}

// "3 of 4 signals imported.", and as a person says it where none were.
std::string countText(std::size_t done, std::size_t total, const std::string &did, const std::string &didNot)
{
    if (total == 0)
        return "No signals to import.";
    if (done > 0)
        return std::to_string(done) + " of " + counted(total) + " " + did + ".";
    return total == 1 ? "The one signal " + didNot + "." : "None of the " + counted(total) + " " + did + ".";
}

// The imported signals that buttons 1 to 50 hold: the body below the head line, which names its source.
std::map<std::string, unsigned> importedBodies()
{
    std::map<std::string, unsigned> bodies;
    for (unsigned button = 1; button <= buttonCount; ++button) {
        const auto text = readWholeFile(buttonFile(button), maxSampleFileBytes);
        if (const auto *content = std::get_if<std::string>(&text); content && content->find('\n') != std::string::npos) {
            const std::string body = content->substr(content->find('\n') + 1);
            if (body.starts_with("# imported from "))
                bodies.emplace(body, button);
        }
    }
    return bodies;
}

// What a button filled with the entry holds, or why no button may hold it, said of the entry.
Result<std::string> buttonContent(const formats::Entry &entry, const Body &body)
{
    const std::string name = entry.name.empty() ? "signal " + std::to_string(entry.line) : entry.name;
    std::string content = importedHeadLine(name, baseName(entry.file)) + body.text;
    // What the button file will hold must play: a value beyond what a sample may hold is named here.
    const std::string probe = buttonFile(1);
    const auto parsed = parseSampleFile(content, probe);
    if (const auto *failure = std::get_if<Failure>(&parsed))
        return Failure{failure->status, withoutButton(failure->message, probe)};
    return content;
}

// Builds and checks every body exactly as an import would, so "can be imported" in the table
// matches what import does. An unreadable entry adds its own signalCount, which may stand for
// several signals. The column header is printed only before the first selected item.
Result<void> listSignals(const ImportCommand &command, std::FILE *out, std::vector<std::string> &notices)
{
    std::size_t listed = 0, signalCount = 0, importable = 0;
    const std::vector<Item> items = gather(command.files, notices);
    for (const Item &item : items) {
        if (!selected(command, item.number))
            continue;
        if (listed++ == 0)
            std::fprintf(out, "%-7s %-24s  %-30s  %s\n", "signal", "name", "holds", "from");
        if (const auto *error = std::get_if<formats::EntryError>(&item.content)) {
            signalCount += error->signalCount;
            std::fprintf(out, "%-7zu %-24s  %-30s  %s: %s\n", item.number, "", "cannot be imported",
                         whereFrom(*error).c_str(), printable(error->message).c_str());
            continue;
        }
        const auto &entry = std::get<formats::Entry>(item.content);
        ++signalCount;
        const Body body = bodyOf(entry);
        const Result<std::string> made = buttonContent(entry, body);
        if (const auto *failure = std::get_if<Failure>(&made)) {
            std::fprintf(out, "%-7zu %-24s  %-30s  %s: %s\n", item.number, printable(entry.name).c_str(),
                         "cannot be imported", whereFrom(entry).c_str(), failure->message.c_str());
            continue;
        }
        ++importable;
        std::fprintf(out, "%-7zu %-24s  %-30s  %s\n", item.number, printable(entry.name).c_str(),
                     printable(body.holds).c_str(), whereFrom(entry).c_str());
    }
    std::fprintf(out, "%s\n", countText(importable, signalCount, "can be imported", "cannot be imported").c_str());
    noteEmptySelection(command, listed, items.size(), notices);
    // Notices here come from files that were not read or from a --signals that matched nothing.
    if (!notices.empty())
        return Failure{EX_DATAERR, "the lines above say what was not listed and why"};
    if (importable == 0) // a listing that promises nothing fails as the import would
        return Failure{EX_DATAERR, signalCount == 0 ? "the files hold no signals" : "the table above says why"};
    return std::nullopt;
}

// How an import ended: skipped signals, signals that found no button and files not read fail it.
Result<void> importResult(std::size_t skipped, std::size_t leftOut, std::size_t filesNotRead, bool noticed)
{
    std::vector<std::string> parts;
    if (skipped)
        parts.push_back(counted(skipped) + (skipped == 1 ? " was" : " were") + " skipped");
    if (leftOut)
        parts.push_back(counted(leftOut) + " found no free button");
    if (filesNotRead)
        parts.push_back(std::to_string(filesNotRead) + (filesNotRead == 1 ? " file was" : " files were") + " not read");
    if (parts.empty()) // an error that refuses no signal, such as a file that holds none
        return noticed ? Failure{EX_DATAERR, "the lines above say what was not imported and why"} : Result<void>();
    std::string message;
    for (std::size_t at = 0; at < parts.size(); ++at)
        message += (at == 0 ? "" : at + 1 == parts.size() ? " and " : ", ") + parts[at];
    return Failure{EX_DATAERR, message + "; the lines above say which and why"};
}

} // namespace

// Every unreadable file adds exactly one notice in gather, so the growth of notices across that
// call counts the files not read.
Result<void> importButtons(const ImportCommand &command, std::FILE *out, std::vector<std::string> &notices)
{
    if (command.list)
        return listSignals(command, out, notices);
    const std::size_t noticesBefore = notices.size();
    const std::vector<Item> items = gather(command.files, notices);
    const std::size_t filesNotRead = notices.size() - noticesBefore;

    std::size_t imported = 0, total = 0, skipped = 0, selectedItems = 0;
    std::map<std::string, unsigned> held = importedBodies();
    std::vector<std::size_t> leftOut, alreadyHeld;
    std::string firstLeftOut;
    // The cursor only moves forward; a button that fails to be written does not advance it, so the
    // next entry tries the same button.
    unsigned button = command.from;
    for (const Item &item : items) {
        if (!selected(command, item.number))
            continue;
        ++selectedItems;
        if (const auto *error = std::get_if<formats::EntryError>(&item.content)) {
            notices.push_back(whereFrom(*error) + ": " + printable(error->message) + "; skipped");
            total += error->signalCount;
            skipped += error->signalCount;
            continue;
        }
        const formats::Entry &entry = std::get<formats::Entry>(item.content);
        ++total;
        // With --replace, set buttons are not passed over and are overwritten in turn.
        while (button <= buttonCount && !command.replace && isSet(buttonFile(button)))
            ++button;
        const Body body = bodyOf(entry);
        // The same entry of the same file a second time is a second button that plays the same.
        if (const auto same = held.find(body.text);
            !command.again && same != held.end() && !(command.replace && same->second == button)) {
            alreadyHeld.push_back(same->second);
            continue;
        }
        if (button > buttonCount) {
            // Only the first left-out entry's location goes into the notice; every number is kept
            // for the --signals suggestion.
            if (leftOut.empty())
                firstLeftOut = whereFrom(entry);
            leftOut.push_back(item.number);
            continue;
        }
        const Result<std::string> made = buttonContent(entry, body);
        if (const auto *failure = std::get_if<Failure>(&made)) {
            notices.push_back(whereFrom(entry) + ": " + failure->message + "; skipped");
            ++skipped;
            continue;
        }
        const std::string &content = std::get<std::string>(made);
        // A write failure counts as a skipped signal, like an entry that does not parse.
        if (auto failure = writeFileAtomically(buttonFile(button), content)) {
            notices.push_back(failure->message);
            ++skipped;
            continue;
        }
        // An overwritten button no longer holds its old body. Recording the new body means a later
        // equal entry in the same run is caught as already held.
        std::erase_if(held, [button](const auto &heldBody) { return heldBody.second == button; });
        held.emplace(body.text, button);
        if (imported++ == 0)
            std::fprintf(out, "%-10s %-9s  %-30s  %s\n", "button", "caption", "holds", "from");
        std::fprintf(out, "%-10s %-9s  %-30s  %s\n", buttonFile(button).c_str(),
                     printable(buttonLabel(content).caption).c_str(), printable(body.holds).c_str(),
                     whereFrom(entry).c_str());
        ++button;
    }
    // The left-out numbers arrive in ascending item order, so rangesText collapses them into a
    // ready --signals argument.
    if (!leftOut.empty())
        notices.push_back(counted(leftOut.size()) + " found no free button from button " + std::to_string(command.from)
                          + " to " + std::to_string(buttonCount) + ", from " + firstLeftOut + " on; import "
                          + (leftOut.size() == 1 ? "it" : "them") + " into another folder with --signals "
                          + rangesText(leftOut) + " (import --list numbers every signal)");
    std::fprintf(out, "%s\n", countText(imported, total, "imported", "was not imported").c_str());
    noteEmptySelection(command, selectedItems, items.size(), notices);

    // The result is decided before the already-held notice is added, so that notice alone leaves
    // the run succeeding.
    Result<void> result = importResult(skipped, leftOut.size(), filesNotRead, !notices.empty());
    if (!alreadyHeld.empty()) {
        // Buttons come in entry order, not button order, so they are sorted before rangesText
        // collapses them.
        std::sort(alreadyHeld.begin(), alreadyHeld.end());
        const bool one = alreadyHeld.size() == 1;
        notices.push_back((one ? "button " : "buttons ") + rangesText(alreadyHeld) + " already "
                          + (one ? "holds one" : "hold " + std::to_string(alreadyHeld.size())) + " of these signals, "
                          + "imported from the same " + (one ? "line" : "lines") + "; not imported again (--again "
                          + "imports " + (one ? "it" : "them") + " once more)");
    }
    return result;
}

namespace {

// "N", "N-M" or several of them joined by commas; nothing for any other word.
std::optional<std::vector<SignalRange>> signalRanges(std::string_view word)
{
    constexpr std::uint32_t most = 100000000;
    std::vector<SignalRange> ranges;
    for (std::size_t start = 0; start <= word.size();) {
        // On the last piece find gives npos and min clamps it to the size; start then becomes size
        // + 1, which ends the loop.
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

} // namespace

// Options run from the word after the command name up to the first word that does not start with
// "--"; every word from there on is a file.
Result<ImportCommand> parseImport(Words words)
{
    ImportCommand command;
    std::size_t at = 1;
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
            // fromButton reads "--from" and its number, so the extra ++at together with the loop's
            // own step passes both words.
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
    // --list is refused alongside the options that only concern writing buttons.
    if (command.list && (command.replace || command.again || command.from != 1))
        return usageError("--list writes no button: it takes no --from, --replace or --again");
    if (at == words.size())
        return usageError("after " + quoted(words[at - 1]) + ": missing the files to import");
    command.files.assign(words.begin() + std::ptrdiff_t(at), words.end());
    return command;
}

// stdout is flushed before the notices are printed, so the table's lines go out ahead of them.
Result<void> runImport(const ImportCommand &command, const StopFlag &)
{
    std::vector<std::string> notices;
    auto failure = importButtons(command, stdout, notices);
    std::fflush(stdout);
    printNotices(notices);
    return failure;
}

} // namespace sampler
