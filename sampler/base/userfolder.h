#pragma once

#include <string>
#include <string_view>

namespace sampler {

// A per-user folder of the XDG base directories: $VARIABLE when it holds an absolute path, else
// $HOME/FALLBACK ("XDG_CONFIG_HOME", ".config").
std::string userFolder(const char *variable, std::string_view fallback);

} // namespace sampler
