#include "exportbuttons.h"

#include "formats/formats.h"
#include "quoted.h"
#include "samplefile.h"
#include "textfile.h"

namespace sampler {

namespace {

// A signal that is one press of one code goes as that code, at its protocol's carrier; anything more as
// the signal itself.
std::variant<Scancode, Signal> contentOf(Signal signal)
{
    const std::optional<Decoded> decoded = decode(signal.durations);
    if (decoded && decoded->codes.size() == 1 && decoded->repeats == 0 && decoded->presses == 1
        && !decoded->heldBefore && !decoded->glitchAfter)
        return decoded->scancode;
    return signal;
}

} // namespace

Result<void> exportButtons(const ExportCommand &command, std::FILE *out, std::vector<std::string> &notices)
{
    std::vector<formats::Entry> entries;
    for (const std::string &file : command.files) {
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
        entries.push_back({buttonLabel(content).caption, file, 1, contentOf(std::get<Signal>(std::move(parsed)))});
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

} // namespace sampler
