#pragma once

#include "failure.h"
#include "formats/entry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace sampler::formats {

// Flipper Zero's infrared files ("Filetype: IR signals file" or "IR library file", "Version: 1"): entries
// of "name:", "type: parsed" with "protocol:", "address:" and "command:" (4 bytes each, least significant
// first), or "type: raw" with "frequency:", "duty_cycle:" and "data:" (microseconds from a pulse).
bool looksLikeFlipper(std::string_view text);
// The line and kind of a "Filetype:" line that opens another tool's file in Flipper's style; nothing for
// Flipper's own files and any other text.
std::optional<std::pair<std::size_t, std::string_view>> otherFiletype(std::string_view text);
Imported readFlipper(std::string_view text, std::string_view file);

// An IR signals file: a scancode as its Flipper protocol where Flipper has one, raw otherwise.
std::string writeFlipper(std::span<const Entry> entries);

// The protocol of a Flipper "parsed" entry as one of ours, or why we cannot send it.
struct FlipperCode
{
    std::string protocol;
    std::uint32_t address = 0;
    std::uint32_t command = 0;
};
Result<Scancode> fromFlipper(const FlipperCode &code);
std::optional<FlipperCode> toFlipper(const Scancode &scancode);

} // namespace sampler::formats
