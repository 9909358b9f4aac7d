#include "textfile.h"

#include "filedescriptor.h"
#include "quoted.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sampler {

namespace {

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path that a write through `path` lands on: symbolic links followed, also to a target that does
// not exist yet. Gives up after as many links as the kernel follows.
std::optional<std::string> writeTarget(std::string path)
{
    for (int links = 0; links < 40; ++links) {
        struct stat status = {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 || length == sizeof target)
            return std::nullopt;
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return std::nullopt;
}

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

Result<std::string> readWholeFile(const std::string &path, std::size_t limit, std::string_view what)
{
    const auto failure = [&](int error) {
        return Failure{EX_NOINPUT, printable(path) + ": cannot read " + std::string(what) + " ("
                                       + (error ? std::strerror(error) : "not a plain file") + ")",
                       false, error};
    };
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        return failure(errno);
    struct stat status = {};
    if (fstat(file.get(), &status) != 0)
        return failure(errno);
    if (!S_ISREG(status.st_mode))
        return failure(0);
    std::string content;
    char chunk[65536];
    while (content.size() <= limit) {
        const std::size_t wanted = std::min<std::size_t>(sizeof chunk, limit + 1 - content.size());
        const ssize_t got = read(file.get(), chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(errno);
        if (got == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

namespace {

Failure writeFailure(const std::string &path, std::string_view what, int error)
{
    return Failure{EX_CANTCREAT, printable(path) + ": cannot write the file: " + std::string(what)
                                     + (error ? std::string(" (") + std::strerror(error) + ")" : "")};
}

// Where a write lands, and what is there now.
struct WriteTarget
{
    std::string path; // behind any symbolic links
    bool exists = false;
    struct stat old = {};
};

Result<WriteTarget> checkTarget(const std::string &path)
{
    WriteTarget target;
    const auto resolved = writeTarget(path);
    if (!resolved)
        return writeFailure(path, "too many symbolic links", ELOOP);
    target.path = *resolved;
    target.exists = stat(target.path.c_str(), &target.old) == 0;
    if (target.exists && !S_ISREG(target.old.st_mode))
        return writeFailure(path, "not a plain file", 0);
    // Renaming over a file needs only the folder's permission; a file the user may not write stays.
    if (target.exists && access(target.path.c_str(), W_OK) != 0)
        return writeFailure(path, "the file is write-protected", errno);
    if (access(folderOf(target.path).c_str(), W_OK | X_OK) != 0)
        return writeFailure(path, "cannot create a file in its folder", errno);
    return target;
}

} // namespace

Result<void> checkWritable(const std::string &path)
{
    auto target = checkTarget(path);
    if (auto *failure = std::get_if<Failure>(&target))
        return std::move(*failure);
    return std::nullopt;
}

Result<void> writeFileAtomically(const std::string &path, std::string_view content)
{
    auto checked = checkTarget(path);
    if (auto *failure = std::get_if<Failure>(&checked))
        return std::move(*failure);
    const WriteTarget &target = std::get<WriteTarget>(checked);
    auto failure = [&path](std::string_view what, int error) { return writeFailure(path, what, error); };
    const bool exists = target.exists;
    const struct stat &old = target.old;

    std::string temporary = folderOf(target.path) + "/.quorvane-sampler-XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return failure("cannot create a file in its folder", errno);

    int error = 0;
    if (fchmod(file.get(), exists ? old.st_mode & 07777 : newFileMode()) != 0
        || !writeAll(file.get(), content) || fsync(file.get()) != 0)
        error = errno;
    if (close(file.release()) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), target.path.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        return failure("cannot write its new content", error);
    }

    // The rename itself reaches the disk with the folder.
    FileDescriptor folder(open(folderOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    return std::nullopt;
}

} // namespace sampler
