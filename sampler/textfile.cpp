/*
 * Reads whole files and replaces a file's content through a temporary file renamed into place.
 * Writing first follows symbolic links by hand, so the rename replaces the link's target and not
 * the link, and it checks that the target is a plain file the user may write. The temporary file
 * gets the old file's permission bits, or those a new file would get under the umask; it is
 * written, flushed and renamed, then the folder is flushed. Any failure after the temporary file
 * is created removes it.
 */
#include "textfile.h"

#include "filedescriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sampler {

namespace {

// "a.txt" gives ".", "/a" gives "/", "x/y/z" gives "x/y".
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
        // A target that fills the whole buffer may have been cut short, so it counts as a failure.
        if (length < 0 || length == sizeof target)
            return std::nullopt;
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative link target is resolved against the folder of the link that names it.
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return std::nullopt;
}

// Repeats after short writes and after interruption by a signal; a write of 0 bytes counts as a
// failure.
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

// The umask can only be read by setting it, so it is set to 0 and restored at once; a umask of 022
// gives 0644.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

// Reads in 64 KiB chunks until read returns 0, retrying reads interrupted by a signal.
std::variant<std::string, int> readWholeFile(const std::string &path)
{
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return content;
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<Failure> writeFileAtomically(const std::string &path, std::string_view content)
{
    auto failure = [&path](std::string_view what, int error) {
        return Failure{EX_CANTCREAT, path + ": cannot write the file: " + std::string(what)
                                         + (error ? std::string(" (") + std::strerror(error) + ")" : "")};
    };
    const auto target = writeTarget(path);
    if (!target)
        return failure("too many symbolic links", ELOOP);

    struct stat old = {};
    const bool exists = stat(target->c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return failure("not a plain file", 0);
    // Renaming over a file needs only the folder's permission; a file the user may not write stays.
    if (exists && access(target->c_str(), W_OK) != 0)
        return failure("the file is write-protected", errno);

    // The temporary file goes in the target's own folder so that the rename stays within one file
    // system; mkostemp replaces the XXXXXX.
    std::string temporary = folderOf(*target) + "/.quorvane-sampler-XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return failure("cannot create a file in its folder", errno);

    int error = 0;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    if (fchmod(file.get(), exists ? old.st_mode & 07777 : newFileMode()) != 0
        || !writeAll(file.get(), content) || fsync(file.get()) != 0)
        error = errno;
    // release() hands the descriptor over so it is closed only here; a close error is kept only
    // when nothing failed before it.
    if (close(file.release()) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), target->c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        return failure("cannot write its new content", error);
    }

    // The rename itself reaches the disk with the folder.
    FileDescriptor folder(open(folderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    return std::nullopt;
}

} // namespace sampler
