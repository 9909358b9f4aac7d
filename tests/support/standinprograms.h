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

    // Uses only shell built-ins, since nothing else is on the PATH.
    void add(const QString &name, bool executable = true)
    {
        QFile script(m_bin.filePath(name));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n{ printf '%s' \"$PWD\"; printf ' [%s]' \"$@\"; echo; } >> '"
                     + logPath(name).toLocal8Bit() + "'\n");
        script.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        script.setPermissions(permissions);
    }

    QString log(const QString &name) const
    {
        QFile file(logPath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString logPath(const QString &name) const { return m_logs.filePath(name + ".log"); }

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_logs;
    QByteArray m_savedPath;
};
