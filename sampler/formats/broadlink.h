#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// Broadlink's IR codes in base64, one per line, optionally "name: code". The bytes: 0x26 (infrared), a
// repeat count (the signal is sent that many more times), the length of what follows as 2 bytes least
// significant first, then each duration in ticks of 269/8192 ms (about 32.84 us), pulse first: one byte,
// or 0x00 and two bytes most significant first; then 0x0d 0x05, which the length includes. Anything after
// that is padding.
constexpr double broadlinkTick = 269000.0 / 8192; // microseconds

bool isBroadlinkLine(std::string_view line);
Imported readBroadlink(std::string_view text, std::string_view file);

// "name: code" lines, timings only (the device sends its own carrier). A signal whose code would pass
// the 2-byte length is left out and named in `skipped`.
std::string writeBroadlink(std::span<const Entry> entries, std::vector<EntryError> &skipped);

} // namespace sampler::formats
