#pragma once

#include "failure.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sampler {

// The whole content of a file, or the errno of the open or read that failed.
std::variant<std::string, int> readWholeFile(const std::string &path);

// Replaces the file's content so that a reader sees either the old or the new content, never a mix: a
// temporary file in the same folder, flushed to disk, then renamed over the old one. The old file's
// permissions are kept; a symbolic link is written through to its target. A failure is EX_CANTCREAT and
// leaves the old file as it was.
std::optional<Failure> writeFileAtomically(const std::string &path, std::string_view content);

} // namespace sampler
