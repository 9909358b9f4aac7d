#pragma once

#include "failure.h"
#include "irdevice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace sampler {

// What a receiving run changed on a device, as its state file keeps it: the receive timeout it found
// (when it set another), and whether it turned on carrier measuring and the wideband receiver. The
// kernel cannot tell whether those two are on, so "on" means that the run turned them on from off.
struct SavedSettings
{
    pid_t process = 0;
    std::optional<std::uint32_t> timeout; // microseconds
    bool measuring = false;
    bool wideband = false;

    bool operator==(const SavedSettings &) const = default;
};

// The state file's text: "process N", "timeout N", "measuring 1", "wideband 1", a line each.
std::string formatSavedSettings(const SavedSettings &saved);
// None for a text that is not a whole state file (a run killed while writing it leaves none: it is
// written to a temporary file first).
std::optional<SavedSettings> parseSavedSettings(std::string_view text);

// Puts the device back as a state file says it was.
void restoreSettings(IrDevice &device, const SavedSettings &saved);

// Puts back what a run that is gone left changed on the device, from its state file, and removes the
// file. A state file of a process that still lives is left alone: that run owns the device
// (EX_TEMPFAIL). `where` names the port and device in messages.
Result<void> healDevice(IrDevice &device, const std::string &stateFile, std::string_view where);

// The receive settings of a run: changed once, written to the state file before anything changes, and
// put back (and the state file removed) when it goes out of scope. The receive timeout belongs to the
// whole device, not to the run's open file.
class ReceiveSettings
{
public:
    ReceiveSettings(IrDevice &device, std::string stateFile);
    ~ReceiveSettings();
    ReceiveSettings(const ReceiveSettings &) = delete;
    ReceiveSettings &operator=(const ReceiveSettings &) = delete;

    // Where the device can set its receive timeout and tell the old one, sets it to `microseconds`
    // clamped to the device's range; turns on carrier measuring and the wideband receiver where the
    // device offers them. Fails, changing nothing, when the state file cannot be written.
    Result<void> change(std::uint32_t timeoutMicroseconds, std::string_view where);
    // Whether the wideband ("learning") receiver is on for this run.
    bool wideband() const { return m_saved.wideband; }

private:
    IrDevice &m_device;
    std::string m_stateFile;
    SavedSettings m_saved;
    bool m_changed = false;
};

} // namespace sampler
