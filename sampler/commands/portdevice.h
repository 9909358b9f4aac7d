#pragma once

#include "failure.h"
#include "irdevice.h"
#include "portmap.h"

#include <memory>
#include <string>
#include <vector>

namespace sampler {

// The port's device from `devices`, or, without them, from the devices' paths alone: their drivers and
// names are read only to say which devices there are when the port has none. A damaged line of the
// sampler's settings is a notice on stderr.
Result<std::unique_ptr<IrDevice>> openPort(unsigned port, const std::vector<IrDeviceEntry> *devices = nullptr);

// Notices that do not end a run, a line each on stderr.
void printNotices(const std::vector<std::string> &notices);

} // namespace sampler
