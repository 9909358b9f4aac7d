#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <variant>

#include <sys/types.h>

class QSocketNotifier;

// A started program, watched until it ends. A terminal that cannot open a window (no display it can use,
// a broken installation) says why on its standard error and ends at once with a failure; one that ends
// with a failure within watchTime is reported by `failed`, naming it and giving the first line it wrote
// there. Every end, a later one too (the user closing the window), is reported by `finished`, with all
// that the program wrote on its standard error.
class StartWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds watchTime{2000};

    StartWatch(QString name, pid_t pid, int pidFd, int complaints, QObject *parent);
    ~StartWatch() override;
    StartWatch(const StartWatch &) = delete;
    StartWatch &operator=(const StartWatch &) = delete;

signals:
    void failed(const QString &error);
    // `status` as waitpid gives it.
    void finished(int status, const QByteArray &standardError);

private:
    void ended();
    QByteArray standardError() const;
    static QString firstComplaint(const QByteArray &standardError);

    QString m_name;
    pid_t m_pid;
    int m_pidFd;
    int m_complaints;
    QSocketNotifier *m_notifier;
    QElapsedTimer m_clock;
};

// Starts the program at `path` with `arguments`, in the current folder, with standard input from
// /dev/null and standard error kept for the watch; `name` names it in messages. It is the pad's child, so
// that its exit status can be known, but it lives in a session of its own and nothing ever ends it: it
// runs on after the pad has closed, as a detached program does. Returns its watch, owned by `parent` (none
// where the kernel cannot watch a process), or what went wrong, naming the program.
std::variant<StartWatch *, QString> startWatched(const QString &name, const QString &path,
                                                 const QStringList &arguments,
                                                 const QProcessEnvironment &environment, QObject *parent);
