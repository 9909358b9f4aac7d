#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// LIRC's lircd.conf: "begin remote" ... "end remote" blocks, several to a file, "#" comments. A remote
// with "flags RAW_CODES" lists its codes as "name KEY" lines and timings in microseconds between "begin
// raw_codes" and "end raw_codes". Any other remote lists "KEY 0x..." lines between "begin codes" and "end
// codes", and each code becomes the timings that LIRC's daemon sends for one press of it (irsend
// SEND_ONCE, right after it starts): header, plead, pre_data, pre, the code's bits, post, post_data,
// ptrail, foot, the bits most significant first (least with REVERSE) and sent as its flags say:
// SPACE_ENC (or no flag) a pulse and a space, SPACE_FIRST a space and a pulse, RC5 (SHIFT_ENC) and RC6
// biphase with the bits of rc6_mask twice as long, RCMM two bits to a symbol, XMP four bits to a space;
// the toggle bits (toggle_bit_mask, toggle_bit) as they stand at the first press. Behind the frame, "gap"
// apart, come its min_repeat repeats (the repeat code where there is one, toggle_mask's bits flipped in
// every second frame); a code of several values takes turns with them in its repeats, one at least. A
// remote that LIRC cannot send from (a driver's own remote without timings, GRUNDIG, BO, SERIAL), one
// with flags LIRC does not know, or one never closed, is named and refused whole.
bool isLircdLine(std::string_view line);
Imported readLircd(std::string_view text, std::string_view file);

// RAW_CODES remotes, one for each carrier among the signals: "quorvane", then "quorvane_<carrier>".
std::string writeLircd(std::span<const Entry> entries);

} // namespace sampler::formats
