#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// Broadlink's IR codes, one per line, optionally "name: code" (the name may hold blanks; the code is what
// follows the last colon). A code is base64, its padding optional, or hexadecimal digits. The bytes: 0x26
// (infrared; 0xb2 and 0xd7 are radio codes for 433 and 315 MHz), a repeat count (the signal is sent that
// many more times), a length as 2 bytes least significant first, then each duration in ticks of
// 8192/269 us (about 30.45 us; ticks = us x 269/8192), pulse first: one byte, or 0x00 and two bytes most
// significant first; then the end, 0x0d 0x05, which the devices pad with zeros to a multiple of 16 bytes.
//
// The codes in circulation stretch that: a learned code ends "0x00 0x0d 0x05", its last gap of 0x0d05
// ticks in the place of the end; converters leave the end out, or put it behind the length, or count the
// length short of the last values. So a code runs to the end wherever it stands at or behind the length's
// last two bytes, or to the length when only zeros follow; whatever follows the end is padding.
// The tick is 8192/269 us, not the 269/8192 ms (32.84 us) that also circulates: read so, the learned
// codes of NEC remotes in the collections give NEC's 9 ms header 8.9 ms and its 1125 us bit 1096 us,
// where 32.84 us would make them 9.6 ms and 1182 us.
constexpr double broadlinkTick = 8192.0 / 269; // microseconds

bool isBroadlinkLine(std::string_view line);
Imported readBroadlink(std::string_view text, std::string_view file);

// One code, base64 or hexadecimal: its timings, or why it cannot be read (a radio code is named as one).
Result<Durations> readBroadlinkCode(std::string_view code);

// "name: code" lines, timings only (the device sends its own carrier). A signal whose code would pass
// the 2-byte length is left out and named in `skipped`.
std::string writeBroadlink(std::span<const Entry> entries, std::vector<EntryError> &skipped);

} // namespace sampler::formats
