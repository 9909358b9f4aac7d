// Arbitrary bytes as another IR tool's file: signals and errors, never a crash, a hang or a runaway
// allocation. Every signal is one we can send; every error names the file and a line of it in one line.
// Whatever was read, written in an export format, reads back as as many signals without an error.

#include "formats/formats.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t lineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
            ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace formats = sampler::formats;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const formats::Imported imported = formats::importSignals(text, "remote.ir");
    const std::size_t lines = lineCount(text);
    require(imported.errors.size() <= formats::maxErrors + 1);
    for (const formats::EntryError &error : imported.errors) {
        require(error.file == "remote.ir" && error.line >= 1 && error.line <= lines && !error.message.empty());
        require(error.message.find_first_of("\r\n") == std::string::npos);
    }
    require(imported.entries.size() <= formats::maxSignals);
    for (const formats::Entry &entry : imported.entries) {
        require(entry.file == "remote.ir" && entry.line >= 1 && entry.line <= lines);
        const auto *signal = std::get_if<sampler::Signal>(&entry.content);
        require(!signal || !signal->carrier || (*signal->carrier >= 1 && *signal->carrier <= sampler::maxCarrier));
        const std::optional<sampler::Durations> timings = formats::timingsOf(entry);
        require(timings && timings->size() % 2 == 1);
        if (signal) {
            require(timings->size() <= sampler::maxSignalValues);
            for (const std::uint32_t value : *timings)
                require(value >= 1 && value <= sampler::maxDuration);
        }
    }

    // One export format per input, chosen by its length, so that each run stays quick.
    if (imported.entries.empty())
        return 0;
    constexpr const char *exportNames[] = {"flipper", "pronto", "lircd", "broadlink", "sendir"};
    const formats::Format format = *formats::exportFormat(exportNames[size % 5]);
    const formats::Exported exported = formats::exportSignals(format, imported.entries);
    require(formats::detectFormat(exported.text) == format);
    const formats::Imported again = formats::importSignals(exported.text, "exported");
    require(again.errors.empty());
    require(again.entries.size() + exported.skipped.size() == imported.entries.size());
    return 0;
}
