// The program as it starts, or a Qt window of one label for comparison: shows the window and, once it
// has been painted, writes the window's width and height to the file descriptor named in
// QUORVANE_PAINTED_FD and ends. The label's window takes its own size, or the one given.
// Usage: startup_probe quorvane | label [WIDTH HEIGHT]

#include "core/launcher.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class PaintedSignal : public QObject
{
public:
    explicit PaintedSignal(int fd) : m_fd(fd) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued, so that the paint it follows has finished.
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, [fd = m_fd, size = window->size()] {
                const QByteArray painted = QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
                [[maybe_unused]] const auto written = write(fd, painted.constData(), size_t(painted.size()));
                _exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_fd;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    PaintedSignal painted(qEnvironmentVariableIntValue("QUORVANE_PAINTED_FD"));

    std::unique_ptr<QWidget> window;
    if (label) {
        window = std::make_unique<QLabel>(QStringLiteral("remote control 50-button demo"));
        if (argc > 3)
            window->resize(std::atoi(argv[2]), std::atoi(argv[3]));
    } else {
        auto store = std::make_unique<QSettings>(QDir::temp().filePath("quorvane-startup-probe.conf"),
                                                 QSettings::IniFormat);
        window = std::make_unique<Form1>(std::move(store), std::make_unique<ProcessLauncher>());
    }
    window->installEventFilter(&painted);
    window->show();
    return app.exec();
}
