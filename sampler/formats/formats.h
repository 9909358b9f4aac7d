#pragma once

// Import and export of other IR tools' files: the one header that the runs use.

#include "formats/entry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sampler::formats {

enum class Format { flipper, pronto, lircd, broadlink, sendir, mode2, irdb };

// "flipper", "pronto", "lircd", "broadlink", "sendir", "mode2", "irdb".
std::string_view formatName(Format format);
// The formats that export writes, by those names; nothing for any other word (mode2 is our own body, and
// irdb's files are read only).
std::optional<Format> exportFormat(std::string_view name);

// The format whose code the line is (a Pronto, sendir, Broadlink or mode2 line, lircd.conf's "begin
// remote", irdb's header or a code of its, the "{" that opens a JSON file of Broadlink codes), so that a
// writer can keep a name line from passing for a code.
std::optional<Format> lineFormat(std::string_view line);

// The format of a file, from its content alone: the first line that is not blank and not a "#" comment
// decides, where a name line may come before a Pronto, Broadlink or sendir code.
std::optional<Format> detectFormat(std::string_view text);

// Every signal of a file of any format above, and an error for each entry that could not be read (its
// file and line and why), never a throw. A file of no known format, or one larger than maxImportBytes,
// is one error at line 1. `file` names the file in signals and errors.
Imported importSignals(std::string_view text, std::string_view file);

// The signals in a format that export writes, each named by its name made unique and fit for the
// format; a scancode as its protocol where the format has one (Flipper's parsed entries, Pronto's short
// forms) and as the timings of one frame at its protocol's carrier otherwise. A signal that cannot be
// written (a scancode that does not encode, a code too long for the format) is left out and named.
struct Exported
{
    std::string text;
    std::vector<EntryError> skipped;
};
Exported exportSignals(Format format, std::span<const Entry> entries);

} // namespace sampler::formats
