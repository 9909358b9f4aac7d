#pragma once

#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes a folder refuse new files and renames for as long as it lives, even for root: the immutable
// flag where the file system has it, otherwise, for an ordinary user, plain permissions.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &path) : m_path(path.toLocal8Bit())
    {
        m_immutable = setImmutable(true);
        if (!m_immutable && geteuid() != 0)
            m_readOnly = chmod(m_path.constData(), 0555) == 0;
    }
    ~UnwritableFolder()
    {
        if (m_immutable)
            setImmutable(false);
        if (m_readOnly)
            chmod(m_path.constData(), 0755);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool isUnwritable() const { return m_immutable || m_readOnly; }

private:
    bool setImmutable(bool on)
    {
        const int fd = open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_immutable = false;
    bool m_readOnly = false;
};
