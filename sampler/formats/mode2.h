#pragma once

#include "formats/entry.h"

#include <string_view>

namespace sampler::formats {

// The text of Linux's ir-ctl and LIRC's mode2: "pulse N" and "space N" lines, raw lines "+N -N ...",
// "carrier N", "timeout N" (a space), "#" comments. Blank lines part signals; consecutive values of a kind
// add up and leading spaces are dropped. The signals are unnamed.
bool isMode2Line(std::string_view line);
Imported readMode2(std::string_view text, std::string_view file);

} // namespace sampler::formats
