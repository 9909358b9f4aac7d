#pragma once

#include "failure.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sampler {

// An infrared device that has a LIRC character device.
struct IrDeviceEntry
{
    std::string rcName;    // "rc0"
    std::string lircPath;  // "/dev/lirc0"
    std::string driver;    // uevent DRV_NAME
    std::string name;      // uevent DEV_NAME
    std::string protocols; // the kernel decoders as the "protocols" attribute lists them
};

// The entries of `/sys/class/rc` in their number order (rc2 before rc10), each with its lircN child.
std::vector<IrDeviceEntry> listIrDevices(const std::string &classFolder = "/sys/class/rc",
                                         const std::string &deviceFolder = "/dev");
// The same entries with their paths alone: no driver, name or protocols, which take two reads of sysfs
// for each device.
std::vector<IrDeviceEntry> listIrDevicePaths(const std::string &classFolder = "/sys/class/rc",
                                             const std::string &deviceFolder = "/dev");

// Ports pinned to a device path in the sampler's settings file: any Cn, since the pad's four ports are
// not the sampler's only ones.
struct PortPins
{
    std::map<unsigned, std::string> paths; // 1 for C1
    std::vector<std::string> warnings; // one line per damaged line, naming the file and the line
};

// $XDG_CONFIG_HOME/quorvane/sampler.conf, ~/.config/quorvane/sampler.conf when that is unset.
std::string samplerSettingsPath();

// Reads the [ports] group; a missing file pins nothing.
PortPins readPortPins(const std::string &settingsPath);

// The device path for port n (1 for C1): the pinned path, else the n-th device found. A failure is
// EX_NOINPUT naming the port, the devices found and how to pin one.
Result<std::string> devicePathForPort(unsigned port, const std::vector<IrDeviceEntry> &devices,
                                                     const PortPins &pins, const std::string &settingsPath);

} // namespace sampler
