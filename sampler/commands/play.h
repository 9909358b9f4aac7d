#pragma once

#include "clock.h"
#include "failure.h"
#include "irdevice.h"
#include "samplefile.h"
#include "stopsignals.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sampler {

// Reads and parses a button file. A missing or unreadable file is EX_NOINPUT; a bad or empty body is
// the parser's EX_DATAERR.
Result<Signal> loadSample(const std::string &file);

// Sends a sample through the device: its carrier where the device can set one (else a notice that the
// device's own is used), then the values in pieces the kernel accepts, each space between two pieces
// waited out. `where` names the port and device in messages.
Result<void> playSample(const Signal &sample, IrDevice &device, Clock &clock, const StopFlag &stop,
                                  std::string_view where, std::vector<std::string> &notices);

} // namespace sampler
