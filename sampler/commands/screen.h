#pragma once

#include "clock.h"
#include "commandwords.h"
#include "failure.h"
#include "irdevice.h"
#include "portmap.h"
#include "stopsignals.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace sampler {

// The sample screen: the devices found and what each can do, which one the port means, the parameters;
// then one block per received signal, until a stop signal (a normal end) or until the device goes away.
// Receive settings changed for it are put back at the end.
Result<void> runSampleScreen(const ScreenCommand &command, const std::vector<IrDeviceEntry> &devices,
                                       IrDevice &device, Clock &clock, const StopFlag &stop, std::FILE *out);

// One line that pictures the pulses (#) and spaces (_) of a signal in `width` columns; a pulse shorter
// than a column still shows.
std::string signalPicture(std::span<const std::uint32_t> durations, std::size_t width);

} // namespace sampler
