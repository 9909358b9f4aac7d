#pragma once

#include <string>

namespace sampler {

// The help screen: the four forms, the parameters, ports and pinning, the file format, the exit statuses.
std::string helpText();

} // namespace sampler
