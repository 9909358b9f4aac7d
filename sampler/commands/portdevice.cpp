/*
 * Opens the infrared device that a port number means, using the ports pinned in the sampler's
 * settings, whose notices go to stderr first. The opened device is named C and the port, such as
 * C2.
 */
#include "portdevice.h"

#include "transcript.h"

namespace sampler {

void printNotices(const std::vector<std::string> &notices)
{
    for (const std::string &notice : notices)
        say(stderr, notice);
}

Result<std::unique_ptr<IrDevice>> openPort(unsigned port, const std::vector<IrDeviceEntry> *devices)
{
    const std::string settingsPath = samplerSettingsPath();
    const PortPins pins = readPortPins(settingsPath);
    printNotices(pins.warnings);
    auto path = devicePathForPort(port, devices ? *devices : listIrDevicePaths(), pins, settingsPath);
    // Only when the caller gave no list: a failed lookup by paths alone is retried with full
    // entries, so that its failure can name the devices there are.
    if (!devices && std::holds_alternative<Failure>(path))
        path = devicePathForPort(port, listIrDevices(), pins, settingsPath);
    if (auto *failure = std::get_if<Failure>(&path))
        return std::move(*failure);
    return openLircDevice(std::get<std::string>(path), "C" + std::to_string(port));
}

} // namespace sampler
