#pragma once

#include "failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sampler {

// The content of a plain file, at most `limit` + 1 bytes of it (so that a caller sees that it is longer
// than `limit`). Or the failure "FILE: cannot read WHAT (why)", EX_NOINPUT, with the errno of the open or
// read that failed; anything but a plain file (a FIFO, a device, a folder) is "not a plain file", errno 0,
// and nothing is read from it, so that it can neither block nor run on for ever.
Result<std::string> readWholeFile(const std::string &path, std::size_t limit = SIZE_MAX - 1,
                                  std::string_view what = "the file");

// Whether writeFileAtomically could replace the file now: it is a plain file the user may write, or
// missing, in a folder the user may write. The same failure as writeFileAtomically's when not.
Result<void> checkWritable(const std::string &path);

// Replaces the file's content so that a reader sees either the old or the new content, never a mix: a
// temporary file in the same folder, flushed to disk, then renamed over the old one. The old file's
// permissions are kept; a symbolic link is written through to its target. A failure is EX_CANTCREAT and
// leaves the old file as it was.
Result<void> writeFileAtomically(const std::string &path, std::string_view content);

} // namespace sampler
