#pragma once

// device/: the kernel's IR devices: LIRC device, port map, receiver, receive settings, stop signals.

#include "failure.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace sampler {

// An infrared device as the kernel's LIRC interface offers it. The only code that issues ioctl, read
// and write on a device lives behind this interface, so that the runs above it are tested with a fake.
class IrDevice
{
public:
    virtual ~IrDevice() = default;

    virtual const std::string &path() const = 0;
    virtual std::uint32_t features() const = 0; // LIRC_CAN_* bits

    // Each is one ioctl; false when the device refuses it.
    virtual bool setReceiveMode2() = 0;
    virtual std::optional<std::uint32_t> receiveTimeout() = 0; // microseconds
    virtual std::optional<std::uint32_t> minimumTimeout() = 0;
    virtual std::optional<std::uint32_t> maximumTimeout() = 0;
    virtual bool setReceiveTimeout(std::uint32_t microseconds) = 0;
    virtual bool setMeasureCarrier(bool on) = 0;
    virtual bool setWideband(bool on) = 0;
    virtual bool setSendCarrier(std::uint32_t hertz) = 0;

    // Never blocks: how many MODE2 samples the device held now, at most buffer.size(), placed in the buffer
    // (0 when there is nothing yet); a failed read is an ioFailure.
    virtual Result<std::size_t> read(std::span<std::uint32_t> buffer) = 0;
    // Waits at most `limit` for the device to become readable. May return early or late by a little,
    // and may never see the device readable at all: callers read again and check their own clock.
    virtual void waitReadable(std::chrono::milliseconds limit) = 0;
    // Sends one piece of pulse and space values, starting and ending with a pulse; a failed or short
    // write is an ioFailure.
    virtual Result<void> write(std::span<const std::uint32_t> values) = 0;
};

// How a read or a write failed: EX_IOERR, the errno's own text, and the errno, from which the caller
// words the line that names the port and device.
Failure ioFailure(int error);

// Opens a LIRC character device for reading and writing, without blocking reads. A failure names the
// device and the port word it was reached through.
Result<std::unique_ptr<IrDevice>> openLircDevice(const std::string &path,
                                                                 std::string_view port);

} // namespace sampler
