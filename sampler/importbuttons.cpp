/*
 * Reads every file named in the command, gathers the signals each holds, and writes them one by
 * one into button files, starting at `command.from` and going no higher than `buttonCount`. Before
 * each write it parses the new content as a sample file. Unreadable files, entries the import
 * format refuses, entries that fail that parse, and failed writes each add a notice and are passed
 * over. Every button written gets a row of a table on `out`, and a final count line follows. The
 * result is a failure whenever `notices` ends up non-empty.
 */
#include "importbuttons.h"

#include "formats/formats.h"
#include "quoted.h"
#include "samplefile.h"
#include "textfile.h"

#include <sys/stat.h>

namespace sampler {

namespace {

std::string buttonFile(unsigned number)
{
    // Button 7 is "butt7.but", a name relative to the current directory.
    return "butt" + std::to_string(number) + ".but";
}

bool exists(const std::string &path)
{
    struct stat status = {};
    // lstat does not follow links, so a symbolic link counts as an occupied button, even one that
    // points nowhere.
    return lstat(path.c_str(), &status) == 0;
}

std::string baseName(const std::string &path)
{
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is kept;
    // "dir/tv.ir" gives "tv.ir".
    return path.substr(path.rfind('/') + 1);
}

std::string whereFrom(const formats::Entry &entry)
{
    return printable(entry.file) + " line " + std::to_string(entry.line);
}

// The body of a button that a signal fills, and what it holds as the table says it.
struct Body
{
    std::string text;
    std::string holds;
};

Body bodyOf(const formats::Entry &entry)
{
    const std::string note = "# imported from " + printable(baseName(entry.file)) + " line "
                             + std::to_string(entry.line) + "\n";
    // A code goes at its protocol's carrier: the body needs no carrier line for it. Where the scancode is
    // only the parameters in a row, the code line says them as the file did.
    if (const auto *scancode = std::get_if<Scancode>(&entry.content)) {
        const std::optional<std::string> code = codeText(*scancode);
        // The scancode line is written when the protocol has a scancode layout, or when codeText
        // gives nothing; only otherwise is the code line used.
        const std::string line = hasScancodeLayout(scancode->protocol) || !code ? "scancode " + scancodeText(*scancode)
                                                                               : "code " + *code;
        return {note + line + "\n", scancodeText(*scancode)};
    }
    const Signal &signal = std::get<Signal>(entry.content);
    Recording recording{signal, decode(signal.durations), {}};
    const std::string holds = recording.decoded ? decodedText(*recording.decoded, false)
                                                : "raw " + std::to_string(signal.durations.size()) + " values";
    return {note + formatBody(recording), holds};
}

} // namespace

Result<void> importButtons(const ImportCommand &command, std::FILE *out, std::vector<std::string> &notices)
{
    std::vector<formats::Entry> entries;
    for (const std::string &file : command.files) {
        // Each file is read whole, up to formats::maxImportBytes. A file that fails becomes one
        // notice, and the remaining files are still read.
        auto text = readWholeFile(file, formats::maxImportBytes);
        if (auto *failure = std::get_if<Failure>(&text)) {
            notices.push_back(std::move(failure->message));
            continue;
        }
        formats::Imported imported = formats::importSignals(std::get<std::string>(text), file);
        for (const formats::EntryError &error : imported.errors)
            notices.push_back(printable(error.file) + " line " + std::to_string(error.line) + ": "
                              + printable(error.message) + "; skipped");
        for (formats::Entry &entry : imported.entries)
            entries.push_back(std::move(entry));
    }

    // `button` is the next number to try. It only moves on past occupied files or after a
    // successful write.
    std::size_t imported = 0;
    unsigned button = command.from;
    for (std::size_t next = 0; next < entries.size(); ++next) {
        const formats::Entry &entry = entries[next];
        // Without --replace, occupied numbers are stepped over; with it, whatever is at `button`
        // is overwritten. The test runs for each entry because a skipped entry leaves `button`
        // where it was.
        while (button <= buttonCount && !command.replace && exists(buttonFile(button)))
            ++button;
        if (button > buttonCount) {
            // This entry and all after it are reported in one notice. For example, 5 entries that
            // run out of buttons at index 2 give "3 signals".
            const std::size_t left = entries.size() - next;
            notices.push_back(std::to_string(left) + (left == 1 ? " signal" : " signals") + " found no free button up to button "
                              + std::to_string(buttonCount) + ", from " + whereFrom(entry) + " on; import them with "
                              "--from N or --replace");
            break;
        }
        // An unnamed entry is named after its source line, e.g. "signal 12".
        const std::string name = entry.name.empty() ? "signal " + std::to_string(entry.line) : entry.name;
        const Body body = bodyOf(entry);
        const std::string content = importedHeadLine(name, baseName(entry.file)) + body.text;
        // What the button file will hold must play: a value beyond what a sample may hold is named here.
        auto parsed = parseSampleFile(content, buttonFile(button));
        if (auto *failure = std::get_if<Failure>(&parsed)) {
            notices.push_back(whereFrom(entry) + ": " + failure->message + "; skipped");
            continue;
        }
        if (auto failure = writeFileAtomically(buttonFile(button), content)) {
            notices.push_back(failure->message);
            continue;
        }
        // The header goes out before the first row only, so nothing is printed above the count
        // line when no entry is written.
        if (imported++ == 0)
            std::fprintf(out, "%-10s %-9s  %-30s  %s\n", "button", "caption", "holds", "from");
        std::fprintf(out, "%-10s %-9s  %-30s  %s\n", buttonFile(button).c_str(),
                     printable(buttonLabel(content).caption).c_str(), printable(body.holds).c_str(),
                     whereFrom(entry).c_str());
        ++button;
    }
    std::fprintf(out, "%zu of %zu signals imported.\n", imported, entries.size());
    // `notices` may already hold messages when the call starts; those also make the result a
    // failure and are included in the count it reports.
    if (notices.empty())
        return std::nullopt;
    return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " entry was" : " entries were")
                                   + " not imported; the lines above say which and why"};
}

} // namespace sampler
