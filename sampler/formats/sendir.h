#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// GlobalCache's "sendir,module:port,id,frequency,repeat,offset,on,off,..." lines: the on and off times in
// carrier periods; the signal is the whole sequence once (the repeat count and the offset where a repeat
// starts are for the sender). A name line before a code, or a "name:" prefix, names it.
bool isSendirLine(std::string_view line);
Imported readSendir(std::string_view text, std::string_view file);

// A name line, then "sendir,1:1,1,..." sending once.
std::string writeSendir(std::span<const Entry> entries);

} // namespace sampler::formats
