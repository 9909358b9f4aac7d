#include "portmap.h"

#include "textfile.h"
#include "userfolder.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <dirent.h>


namespace sampler {

namespace {

// The number behind `prefix` in a name like "rc12"; nothing for any other name.
std::optional<unsigned long> numberBehind(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 9)
        return std::nullopt;
    unsigned long number = 0;
    for (const char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return number;
}

std::vector<std::string> folderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    struct Closing
    {
        void operator()(DIR *folder) const { closedir(folder); }
    };
    const std::unique_ptr<DIR, Closing> entries(opendir(folder.c_str()));
    if (!entries)
        return names;
    while (const dirent *entry = readdir(entries.get())) {
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string fileText(const std::string &path)
{
    auto content = readWholeFile(path);
    return std::holds_alternative<std::string>(content) ? std::get<std::string>(std::move(content))
                                                        : std::string();
}

std::string ueventValue(std::string_view uevent, std::string_view key)
{
    std::size_t start = 0;
    while (start < uevent.size()) {
        const auto end = std::min(uevent.find('\n', start), uevent.size());
        const std::string_view line = uevent.substr(start, end - start);
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=')
            return trimmed(line.substr(key.size() + 1));
        start = end + 1;
    }
    return {};
}

std::string describe(const IrDeviceEntry &device)
{
    return device.lircPath + " (" + (device.driver.empty() ? "unknown driver" : device.driver)
           + (device.name.empty() ? "" : ", " + device.name) + ")";
}

// The entries of the class folder, with their drivers, names and protocols where `details` is set.
std::vector<IrDeviceEntry> devicesIn(const std::string &classFolder, const std::string &deviceFolder, bool details)
{
    std::vector<std::pair<unsigned long, IrDeviceEntry>> found;
    for (const std::string &rcName : folderEntries(classFolder)) {
        const auto rcNumber = numberBehind(rcName, "rc");
        if (!rcNumber)
            continue;
        const std::string folder = classFolder + "/" + rcName;
        std::optional<unsigned long> lircNumber;
        for (const std::string &child : folderEntries(folder))
            if (const auto number = numberBehind(child, "lirc"); number && (!lircNumber || *number < *lircNumber))
                lircNumber = number;
        if (!lircNumber)
            continue;
        IrDeviceEntry entry{rcName, deviceFolder + "/lirc" + std::to_string(*lircNumber), {}, {}, {}};
        if (details) {
            const std::string uevent = fileText(folder + "/uevent");
            entry.driver = ueventValue(uevent, "DRV_NAME");
            entry.name = ueventValue(uevent, "DEV_NAME");
            entry.protocols = trimmed(fileText(folder + "/protocols"));
        }
        found.emplace_back(*rcNumber, std::move(entry));
    }
    std::sort(found.begin(), found.end(),
              [](const auto &left, const auto &right) { return left.first < right.first; });
    std::vector<IrDeviceEntry> devices;
    for (auto &entry : found)
        devices.push_back(std::move(entry.second));
    return devices;
}

} // namespace

std::vector<IrDeviceEntry> listIrDevices(const std::string &classFolder, const std::string &deviceFolder)
{
    return devicesIn(classFolder, deviceFolder, true);
}

std::vector<IrDeviceEntry> listIrDevicePaths(const std::string &classFolder, const std::string &deviceFolder)
{
    return devicesIn(classFolder, deviceFolder, false);
}

std::string samplerSettingsPath()
{
    return userFolder("XDG_CONFIG_HOME", ".config") + "/quorvane/sampler.conf";
}

PortPins readPortPins(const std::string &settingsPath)
{
    PortPins pins;
    const std::string text = fileText(settingsPath);
    bool inPorts = false;
    std::size_t start = 0;
    for (unsigned lineNumber = 1; start < text.size(); ++lineNumber) {
        const auto end = std::min(text.find('\n', start), text.size());
        const std::string line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        auto damaged = [&](std::string_view why) {
            pins.warnings.push_back(settingsPath + " line " + std::to_string(lineNumber) + ": " + std::string(why)
                                    + ", line ignored: " + line);
        };
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                damaged("a group name without its closing bracket");
            else
                inPorts = line == "[ports]";
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            damaged("no \"=\"");
            continue;
        }
        if (!inPorts)
            continue;
        const std::string key = trimmed(std::string_view(line).substr(0, equals));
        const std::string value = trimmed(std::string_view(line).substr(equals + 1));
        const auto port = numberBehind(key, "C");
        if (!port || *port < 1)
            damaged("not a port: C and a number from 1");
        else if (value.empty() || value.front() != '/')
            damaged("not a device path beginning with /");
        else
            pins.paths[*port] = value;
    }
    return pins;
}

Result<std::string> devicePathForPort(unsigned port, const std::vector<IrDeviceEntry> &devices,
                                                     const PortPins &pins, const std::string &settingsPath)
{
    if (const auto pinned = pins.paths.find(port); pinned != pins.paths.end())
        return pinned->second;
    if (port >= 1 && port <= devices.size())
        return devices[port - 1].lircPath;

    // The first line stands alone in a notification, so it says what to do. The pad's panel offers the
    // first four ports, as COM1 to COM4.
    const std::string portWord = "C" + std::to_string(port);
    if (devices.empty())
        return Failure{EX_NOINPUT,
                       portWord + ": no infrared receiver or transmitter is plugged in; plug in one that Linux drives"
                       "\nLinux lists none under /sys/class/rc. It drives USB receivers of the Windows Media Center"
                       " kind (mceusb), IguanaWorks and other USB ones, the infrared ports built into some PCs"
                       " (ITE, Nuvoton, Fintek) and receivers on a board's GPIO pin."};
    constexpr std::size_t panelPorts = 4;
    const std::size_t choices = std::min(devices.size(), panelPorts);
    std::string choose;
    for (std::size_t i = 1; i <= choices; ++i)
        choose += (i == 1 ? "COM" : i == choices ? " or COM" : ", COM") + std::to_string(i);
    std::string message = portWord + " has no infrared device; "
                          + (devices.size() == 1 ? std::string("the one plugged in is C1")
                                                 : std::to_string(devices.size()) + " are plugged in, C1 to C"
                                                       + std::to_string(devices.size()))
                          + ": choose " + choose + " under \"Select COM Port\" in the pad";
    for (std::size_t i = 0; i < devices.size(); ++i)
        message += "\n  C" + std::to_string(i + 1) + " " + describe(devices[i]);
    message += "\nOr give " + portWord + (devices.size() == 1 ? " that device" : " one of them") + ", in " + settingsPath
               + ":\n  [ports]\n  " + portWord + "=" + devices.front().lircPath;
    return Failure{EX_NOINPUT, message};
}

} // namespace sampler
