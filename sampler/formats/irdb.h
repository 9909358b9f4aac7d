#pragma once

#include "formats/entry.h"

#include <string_view>

namespace sampler::formats {

// irdb's CSV files, one a device: a header line "functionname,protocol,device,subdevice,function", then a
// code a line, its function's name, the protocol as irdb spells it (NEC1, Sony12, "Tivo unit=2",
// NEC1-y1, ...) and the parameters D, S and F, -1 where the protocol has none. A name that holds a comma
// stands in double quotes. Also the few files whose header is missing: a first line of that shape whose
// protocol we know.
bool isIrdbLine(std::string_view line);
Imported readIrdb(std::string_view text, std::string_view file);

} // namespace sampler::formats
