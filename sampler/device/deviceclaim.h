#pragma once

#include "failure.h"
#include "filedescriptor.h"
#include "irdevice.h"
#include "receivesettings.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sampler {

// The folder of the runs' lock and state files, made when missing and private to the user:
// $XDG_RUNTIME_DIR/quorvane, or /tmp/quorvane-UID when that is unset.
Result<std::string> runtimeFolder();

// A receiving run's hold on a device for the run's whole life. Taking it locks the device (one receiving
// run per device at a time), puts back what a run that is gone left changed, and changes the receive
// settings for this run; destroying it puts them back, then unlocks.
class DeviceClaim
{
public:
    DeviceClaim(FileDescriptor lock, IrDevice &device, std::string stateFile)
        : m_lock(std::move(lock)), m_settings(device, std::move(stateFile))
    {
    }

    ReceiveSettings &settings() { return m_settings; }

private:
    FileDescriptor m_lock;
    ReceiveSettings m_settings;
};

// `holder` says who holds the device, as a second run's failure names it: "the sample screen". A device
// that another run holds fails at once with EX_TEMPFAIL, naming that run and its process.
Result<std::unique_ptr<DeviceClaim>> claimDevice(IrDevice &device, std::string_view holder,
                                                 std::uint32_t timeoutMicroseconds, std::string_view where);

// A port opened for receiving, as a recording and the sample screen both use it: its device switched to
// pulses and spaces and claimed for the run, with a silence of `silence` ending a signal.
struct ReceivingPort
{
    std::string word;  // "C1"
    std::string where; // "C1: /dev/lirc0", for messages
    std::unique_ptr<DeviceClaim> claim;
};
Result<ReceivingPort> openForReceiving(IrDevice &device, unsigned port, std::string_view holder,
                                       std::chrono::milliseconds silence);

} // namespace sampler
