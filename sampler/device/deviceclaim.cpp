#include "deviceclaim.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/lirc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace sampler {

namespace {

// The device's own numbers, so that two paths to one device (a udev link and its target) share a lock;
// the path's last part for what is not a character device.
std::string deviceName(const std::string &path)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode))
        return "char-" + std::to_string(major(status.st_rdev)) + "-" + std::to_string(minor(status.st_rdev));
    return path.substr(path.rfind('/') + 1);
}

std::string holderOf(int lock)
{
    char text[200];
    const ssize_t got = pread(lock, text, sizeof text - 1, 0);
    if (got <= 0)
        return "another run";
    std::string holder(text, static_cast<std::size_t>(got));
    return holder.substr(0, holder.find('\n'));
}

// A failure here costs only the detail of a second run's message.
void nameHolder(int lock, const std::string &holder)
{
    if (ftruncate(lock, 0) == 0 && pwrite(lock, holder.data(), holder.size(), 0) < 0)
        return;
}

} // namespace

Result<std::string> runtimeFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime == '/' ? std::string(runtime) + "/quorvane"
                                                           : "/tmp/quorvane-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Failure{EX_CANTCREAT, folder + ": cannot make the folder for the devices' state ("
                                         + std::strerror(errno) + ")"};
    struct stat status = {};
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()
        || (status.st_mode & 077))
        return Failure{EX_CANTCREAT, folder + ": not a folder of this user's alone; the devices' state is "
                                              "not kept there"};
    return folder;
}

Result<std::unique_ptr<DeviceClaim>> claimDevice(IrDevice &device, std::string_view holder,
                                                 std::uint32_t timeoutMicroseconds, std::string_view where)
{
    auto folder = runtimeFolder();
    if (auto *failure = std::get_if<Failure>(&folder))
        return std::move(*failure);
    const std::string base = std::get<std::string>(folder) + '/' + deviceName(device.path());

    const std::string lockFile = base + ".lock";
    FileDescriptor lock(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock)
        return Failure{EX_CANTCREAT, lockFile + ": cannot open the device's lock (" + std::strerror(errno) + ")"};
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return Failure{EX_CANTCREAT, lockFile + ": cannot lock the device (" + std::strerror(errno) + ")"};
        return Failure{EX_TEMPFAIL, std::string(where) + " is in use by " + holderOf(lock.get())
                                        + "; close it and try again"};
    }
    nameHolder(lock.get(), std::string(holder) + " (process " + std::to_string(getpid()) + ")\n");

    const std::string stateFile = base + ".state";
    if (auto failure = healDevice(device, stateFile, where))
        return std::move(*failure);
    auto claim = std::make_unique<DeviceClaim>(std::move(lock), device, stateFile);
    if (auto failure = claim->settings().change(timeoutMicroseconds, where))
        return std::move(*failure);
    return claim;
}

Result<ReceivingPort> openForReceiving(IrDevice &device, unsigned port, std::string_view holder,
                                       std::chrono::milliseconds silence)
{
    ReceivingPort opened{"C" + std::to_string(port), "", nullptr};
    opened.where = opened.word + ": " + device.path();
    if (!(device.features() & LIRC_CAN_REC_MODE2) || !device.setReceiveMode2())
        return Failure{EX_UNAVAILABLE, opened.where + ": the device cannot receive pulses and spaces (MODE2)"};
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(silence).count();
    auto claim = claimDevice(device, holder, std::uint32_t(microseconds), opened.where);
    if (auto *failure = std::get_if<Failure>(&claim))
        return std::move(*failure);
    opened.claim = std::move(std::get<std::unique_ptr<DeviceClaim>>(claim));
    return opened;
}

} // namespace sampler
