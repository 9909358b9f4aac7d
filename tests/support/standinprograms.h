#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A folder of stand-in programs put alone on the PATH. Each stand-in appends one line to its own log
// file: the folder it was started in, then each argument in brackets.
class StandInPrograms
{
public:
    StandInPrograms() : m_savedPath(qgetenv("PATH")) { qputenv("PATH", m_bin.path().toLocal8Bit()); }
    ~StandInPrograms() { qputenv("PATH", m_savedPath); }
    StandInPrograms(const StandInPrograms &) = delete;
    StandInPrograms &operator=(const StandInPrograms &) = delete;

    // Uses only shell built-ins, since nothing else is on the PATH. `then`: shell lines run after the log
    // line, such as a complaint on stderr and an exit status.
    void add(const QString &name, bool executable = true, const QByteArray &then = {})
    {
        write(m_bin.filePath(name), name, executable, then);
    }

    // A stand-in in a folder of its own, off the PATH, such as the sampler that comes with the pad;
    // returns its path. It logs like the others, under the same name.
    QString addOffThePath(const QString &name)
    {
        write(m_offThePath.filePath(name), name, true, {});
        return m_offThePath.filePath(name);
    }

    // A link on the PATH to another stand-in, as Debian's alternatives are.
    void link(const QString &name, const QString &target) { QFile::link(m_bin.filePath(target), m_bin.filePath(name)); }

    QString binPath() const { return m_bin.path(); }

    QString log(const QString &name) const
    {
        QFile file(logPath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString logPath(const QString &name) const { return m_logs.filePath(name + ".log"); }

private:
    // Logs the folder, whether the launcher asked the sampler to wait for Enter, then each argument.
    void write(const QString &path, const QString &name, bool executable, const QByteArray &then)
    {
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n{ printf '%s' \"$PWD\"; [ -n \"$QUORVANE_WAIT_FOR_ENTER\" ] && printf ' wait=%s' "
                     "\"$QUORVANE_WAIT_FOR_ENTER\"; printf ' [%s]' \"$@\"; echo; } >> '"
                     + logPath(name).toLocal8Bit() + "'\n" + then);
        script.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        script.setPermissions(permissions);
    }

    QTemporaryDir m_bin;
    QTemporaryDir m_offThePath;
    QTemporaryDir m_logs;
    QByteArray m_savedPath;
};
