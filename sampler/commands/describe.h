#pragma once

#include "failure.h"

#include <string>
#include <string_view>

namespace sampler {

// What a button file holds, for a person: its caption and tooltip as the pad shows them, then its
// signal: how many pulses and spaces, how long, at which carrier, and what it decodes to. A file that
// holds no sample fails as a play of it would.
Result<std::string> describeButtonFile(std::string_view file, std::string_view fileName);

} // namespace sampler
