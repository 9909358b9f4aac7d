#include "exportbuttons.h"

#include "formats/formats.h"
#include "decimal.h"
#include "portdevice.h"
#include "quoted.h"
#include "samplefile.h"
#include "textfile.h"
#include "words.h"

#include <sys/stat.h>

#include <algorithm>

namespace sampler {

namespace {

// The code of a body that is one code or scancode line and comments: it goes as written, as the carrier
// that a recording of it would need to tell it from a protocol that sends the same frame at another
// (Pioneer's NEC frame at 40 kHz) is not measured.
std::optional<Scancode> writtenCode(std::string_view body)
{
    std::optional<Scancode> code;
    std::size_t lines = 0;
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        std::string_view line = body.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.starts_with('#') || line.starts_with("//"))
            continue;
        ++lines;
        if (line.starts_with("code ")) {
            Result<Scancode> parsed = parseCodeText(line.substr(5));
            code = std::holds_alternative<Scancode>(parsed) ? std::optional(std::get<Scancode>(parsed)) : std::nullopt;
        }
        else if (line.starts_with("scancode "))
            code = parseScancodeText(line.substr(9));
    }
    return lines == 1 ? code : std::nullopt;
}

// A button of one code line goes as that code, any other as its signal: its timings at its own carrier
// and duty cycle, so that export never changes what the button sends. Asked for decoded codes, a signal
// that is one press of one code goes as that code, at its protocol's carrier.
std::variant<Scancode, Signal> contentOf(std::string_view body, Signal signal, bool decodedCodes)
{
    if (std::optional<Scancode> code = writtenCode(body))
        return *code;
    if (!decodedCodes)
        return signal;
    const std::optional<Decoded> decoded = decode(signal.durations, signal.carrier);
    if (decoded && decoded->codes.size() == 1 && decoded->repeats == 0 && decoded->presses == 1
        && !decoded->heldBefore && !decoded->glitchAfter)
        return decoded->scancode;
    return signal;
}

// The file an imported button came from, as its "# imported from SOURCE line N" comment names it.
std::optional<std::string_view> importedFrom(std::string_view body)
{
    constexpr std::string_view marker = "\n# imported from ";
    const std::size_t start = body.find(marker);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = body.substr(start + marker.size(), body.find('\n', start + 1) - start - marker.size());
    const std::size_t line = rest.rfind(" line ");
    return line == std::string_view::npos ? std::nullopt : std::optional(rest.substr(0, line));
}

// The name a button goes out under: the whole name that import keeps in the tooltip ("NAME, from SOURCE"),
// while the caption is still its start; the caption otherwise, as the pad shows it.
std::string exportName(std::string_view content)
{
    const ButtonLabel label = buttonLabel(content);
    const std::optional<std::string_view> source = importedFrom(content);
    const std::string suffix = source ? ", from " + std::string(*source) : std::string();
    if (!source || label.caption.empty() || !label.tooltip.starts_with(label.caption) || !label.tooltip.ends_with(suffix))
        return label.caption;
    return label.tooltip.substr(0, label.tooltip.size() - suffix.size());
}

// The button number of a file named buttN.but, in any folder; none for any other name.
std::optional<unsigned> buttonNumber(std::string_view path)
{
    std::string_view name = path.substr(path.rfind('/') + 1);
    if (!name.starts_with("butt") || !name.ends_with(".but"))
        return std::nullopt;
    return positiveDecimal(name.substr(4, name.size() - 8), buttonCount);
}

bool isFolder(const std::string &path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The files to export in the pad's order: a folder stands for its set buttons, and a folder's buttons go
// by number whatever order the shell lists them in (butt10.but sorts before butt2.but), the folders in the
// order first named, other files behind the buttons of their folder.
std::vector<std::string> inPadOrder(const std::vector<std::string> &arguments)
{
    std::vector<std::string> files;
    for (const std::string &argument : arguments) {
        if (!isFolder(argument)) {
            files.push_back(argument);
            continue;
        }
        const std::string folder = argument.ends_with('/') ? argument : argument + '/';
        for (unsigned number = 1; number <= buttonCount; ++number) {
            const std::string file = buttonFile(number, folder);
            struct stat status = {};
            if (stat(file.c_str(), &status) == 0)
                files.push_back(file);
        }
    }
    std::vector<std::string> folders;
    const auto place = [&folders](const std::string &file) {
        const auto folder = std::find(folders.begin(), folders.end(), folderOf(file));
        return std::pair(folder - folders.begin(), buttonNumber(file).value_or(buttonCount + 1));
    };
    for (const std::string &file : files) {
        if (std::find(folders.begin(), folders.end(), folderOf(file)) == folders.end())
            folders.push_back(folderOf(file));
    }
    std::stable_sort(files.begin(), files.end(), [&place](const std::string &a, const std::string &b) {
        return place(a) < place(b);
    });
    return files;
}

} // namespace

Result<void> exportButtons(const ExportCommand &command, std::FILE *out, std::vector<std::string> &notices)
{
    std::vector<formats::Entry> entries;
    for (const std::string &file : inPadOrder(command.files)) {
        auto text = readWholeFile(file, maxSampleFileBytes);
        if (auto *failure = std::get_if<Failure>(&text)) {
            notices.push_back(std::move(failure->message));
            continue;
        }
        const std::string &content = std::get<std::string>(text);
        auto parsed = parseSampleFile(content, file);
        if (auto *failure = std::get_if<Failure>(&parsed)) {
            notices.push_back(failure->message + "; left out");
            continue;
        }
        const std::string_view body = std::string_view(content).substr(headLength(content));
        entries.push_back({exportName(content), file, 1, contentOf(body, std::get<Signal>(std::move(parsed)), command.decoded)});
    }

    const formats::Exported exported = formats::exportSignals(*formats::exportFormat(command.format), entries);
    std::fputs(exported.text.c_str(), out);
    for (const formats::EntryError &error : exported.skipped)
        notices.push_back(printable(error.file) + ": " + printable(error.message) + "; left out");
    if (notices.empty())
        return std::nullopt;
    return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " button was" : " buttons were")
                                   + " not exported; the lines above say which and why"};
}

Result<ExportCommand> parseExport(Words words)
{
    constexpr std::string_view formatNames = "flipper, pronto, lircd, broadlink or sendir";
    const bool decoded = words.size() > 1 && words[1] == "--decoded";
    const Words rest = words.subspan(decoded ? 1 : 0);
    if (rest.size() < 3)
        return usageError("after " + quoted(rest.back()) + ": missing "
                          + (rest.size() < 2 ? "the format, " + std::string(formatNames) : "the button files"));
    if (!formats::exportFormat(rest[1]))
        return usageError("word " + quoted(rest[1]) + ": expected the format, " + std::string(formatNames));
    return ExportCommand{std::string(rest[1]), {rest.begin() + 2, rest.end()}, decoded};
}

Result<void> runExport(const ExportCommand &command, const StopFlag &)
{
    std::vector<std::string> notices;
    auto failure = exportButtons(command, stdout, notices);
    std::fflush(stdout);
    printNotices(notices);
    return failure;
}

} // namespace sampler
