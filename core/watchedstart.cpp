#include "watchedstart.h"

#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The words as the C library takes them: pointers into `storage`, ended by a null pointer.
std::vector<char *> cWords(QList<QByteArray> &storage)
{
    std::vector<char *> words;
    for (QByteArray &word : storage)
        words.push_back(word.data());
    words.push_back(nullptr);
    return words;
}

QString statusText(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("was ended at once by signal %1 (%2)")
                .arg(WTERMSIG(status))
                .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    return QStringLiteral("ended at once with exit status %1").arg(WEXITSTATUS(status));
}

} // namespace

StartWatch::StartWatch(QString name, pid_t pid, int pidFd, int complaints, QObject *parent)
    : QObject(parent),
      m_name(std::move(name)),
      m_pid(pid),
      m_pidFd(pidFd),
      m_complaints(complaints),
      m_notifier(new QSocketNotifier(pidFd, QSocketNotifier::Read, this))
{
    m_clock.start();
    connect(m_notifier, &QSocketNotifier::activated, this, &StartWatch::ended);
}

// The program is never ended here: one still running when the pad closes runs on.
StartWatch::~StartWatch()
{
    m_notifier->setEnabled(false);
    close(m_pidFd);
    close(m_complaints);
}

void StartWatch::ended()
{
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return;
    m_notifier->setEnabled(false);
    const QByteArray complaints = standardError();
    const bool failure = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (failure && m_clock.elapsed() <= watchTime.count()) {
        const QString complaint = firstComplaint(complaints);
        emit failed(QStringLiteral("%1 %2%3").arg(m_name, statusText(status),
                                                 complaint.isEmpty() ? QStringLiteral(", saying nothing")
                                                                     : QStringLiteral(": ") + complaint));
    }
    emit finished(status, complaints);
    deleteLater();
}

QByteArray StartWatch::standardError() const
{
    QByteArray text(64 * 1024, Qt::Uninitialized);
    const ssize_t length = pread(m_complaints, text.data(), text.size(), 0);
    text.truncate(std::max<ssize_t>(length, 0));
    return text;
}

// Terminals note what they are and what they make do with before they complain: foot starts with
// "info: ..." and " warn: ..." lines, alacritty with "[0.000012s] [INFO ] ...", the GTK ones with
// "(tilix:1234): Gtk-WARNING **: ...". The complaint is the first line that is not such a note, or else
// the first.
QString StartWatch::firstComplaint(const QByteArray &standardError)
{
    static const QRegularExpression note(QStringLiteral(R"(^((\[[^\]]*\]\s*)*\[?(info|debug|warn|warning)\b)"
                                                        R"(|\(\S+\): [\w-]+-(WARNING|Message|INFO|DEBUG) \*\*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString first;
    for (const QByteArray &bytes : standardError.split('\n')) {
        const QString line = QString::fromLocal8Bit(bytes.trimmed());
        if (line.isEmpty())
            continue;
        if (!note.match(line).hasMatch())
            return line;
        if (first.isEmpty())
            first = line;
    }
    return first;
}

std::variant<StartWatch *, QString> startWatched(const QString &name, const QString &path,
                                                 const QStringList &arguments,
                                                 const QProcessEnvironment &environment, QObject *parent)
{
    QList<QByteArray> argumentStorage{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        argumentStorage += argument.toLocal8Bit();
    QList<QByteArray> environmentStorage;
    for (const QString &variable : environment.toStringList())
        environmentStorage += variable.toLocal8Bit();
    const std::vector<char *> argv = cWords(argumentStorage);
    const std::vector<char *> envp = cWords(environmentStorage);

    // Standard error goes to a file in memory, which needs no folder and goes away with its last reader.
    const int complaints = memfd_create("stderr", MFD_CLOEXEC);
    if (complaints < 0)
        return QStringLiteral("%1: %2").arg(name, qt_error_string(errno));

    // As a detached start does: a session of its own, and SIGPIPE back to its default, which Qt ignores.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, complaints, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        close(complaints);
        return QStringLiteral("%1: %2").arg(name, qt_error_string(error));
    }

    // A kernel older than Linux 5.3 has no process descriptors: the program runs on, unwatched.
    // Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage for C++.
    const int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        close(complaints);
        return static_cast<StartWatch *>(nullptr);
    }
    return new StartWatch(name, pid, pidFd, complaints, parent);
}
