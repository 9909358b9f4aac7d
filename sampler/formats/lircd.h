#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// LIRC's lircd.conf: "begin remote" ... "end remote" blocks, several to a file, "#" comments. A remote
// with "flags RAW_CODES" lists its codes as "name KEY" lines and timings in microseconds between "begin
// raw_codes" and "end raw_codes"; a pulse-distance remote ("flags SPACE_ENC", with CONST_LENGTH, REVERSE
// and the flags that only concern held keys) lists "KEY 0x..." lines between "begin codes" and "end
// codes", and each code becomes one frame: header, plead, pre_data, pre, the code's bits, post, post_data,
// ptrail, each bit sent as "one" or "zero", most significant first (least with REVERSE). A code of several
// values is their frames, "gap" apart. A remote with other flags, or one never closed, is named and
// skipped.
bool isLircdLine(std::string_view line);
Imported readLircd(std::string_view text, std::string_view file);

// RAW_CODES remotes, one for each carrier among the signals: "quorvane", then "quorvane_<carrier>".
std::string writeLircd(std::span<const Entry> entries);

} // namespace sampler::formats
