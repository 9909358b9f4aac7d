#include "irdevice.h"

#include "filedescriptor.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/lirc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sampler {

namespace {

class LircDevice : public IrDevice
{
public:
    LircDevice(std::string path, FileDescriptor fd, std::uint32_t features)
        : m_path(std::move(path)), m_fd(std::move(fd)), m_features(features)
    {
    }

    const std::string &path() const override { return m_path; }
    std::uint32_t features() const override { return m_features; }

    bool setReceiveMode2() override { return set(LIRC_SET_REC_MODE, LIRC_MODE_MODE2); }
    std::optional<std::uint32_t> receiveTimeout() override { return get(LIRC_GET_REC_TIMEOUT); }
    std::optional<std::uint32_t> minimumTimeout() override { return get(LIRC_GET_MIN_TIMEOUT); }
    std::optional<std::uint32_t> maximumTimeout() override { return get(LIRC_GET_MAX_TIMEOUT); }
    bool setReceiveTimeout(std::uint32_t microseconds) override
    {
        return set(LIRC_SET_REC_TIMEOUT, microseconds);
    }
    bool setMeasureCarrier(bool on) override { return set(LIRC_SET_MEASURE_CARRIER_MODE, on ? 1 : 0); }
    bool setWideband(bool on) override { return set(LIRC_SET_WIDEBAND_RECEIVER, on ? 1 : 0); }
    bool setSendCarrier(std::uint32_t hertz) override { return set(LIRC_SET_SEND_CARRIER, hertz); }

    Result<std::size_t> read(std::span<std::uint32_t> buffer) override
    {
        const ssize_t got = ::read(m_fd.get(), buffer.data(), buffer.size_bytes());
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return ioFailure(errno);
        return got < 0 ? 0 : static_cast<std::size_t>(got) / sizeof(std::uint32_t);
    }

    void waitReadable(std::chrono::milliseconds limit) override
    {
        pollfd entry{m_fd.get(), POLLIN, 0};
        poll(&entry, 1, static_cast<int>(limit.count()));
    }

    Result<void> write(std::span<const std::uint32_t> values) override
    {
        const ssize_t sent = ::write(m_fd.get(), values.data(), values.size_bytes());
        if (sent < 0)
            return ioFailure(errno);
        if (static_cast<std::size_t>(sent) != values.size_bytes())
            return ioFailure(EIO);
        return std::nullopt;
    }

private:
    std::optional<std::uint32_t> get(unsigned long request)
    {
        std::uint32_t value = 0;
        if (ioctl(m_fd.get(), request, &value) != 0)
            return std::nullopt;
        return value;
    }
    bool set(unsigned long request, std::uint32_t value) { return ioctl(m_fd.get(), request, &value) == 0; }

    std::string m_path;
    FileDescriptor m_fd;
    std::uint32_t m_features;
};

} // namespace

Failure ioFailure(int error)
{
    return Failure{EX_IOERR, std::strerror(error), false, error};
}

Result<std::unique_ptr<IrDevice>> openLircDevice(const std::string &path,
                                                                 std::string_view port)
{
    const std::string where = std::string(port) + ": " + path;
    FileDescriptor fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return Failure{EX_NOINPUT, where + ": the device is missing (" + std::strerror(error) + ")"};
        if (error == EACCES || error == EPERM)
            return Failure{EX_UNAVAILABLE, where + ": cannot open the device (" + std::strerror(error)
                                               + "); the user needs to be in the device's group, "
                                                 "usually \"video\""};
        return Failure{EX_UNAVAILABLE, where + ": cannot open the device (" + std::strerror(error) + ")"};
    }
    std::uint32_t features = 0;
    if (ioctl(fd.get(), LIRC_GET_FEATURES, &features) != 0) {
        const int error = errno;
        return Failure{EX_UNAVAILABLE,
                       where + ": not an infrared (LIRC) device (" + std::strerror(error) + ")"};
    }
    return std::make_unique<LircDevice>(path, std::move(fd), features);
}

} // namespace sampler
