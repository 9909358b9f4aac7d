#include "core/launcher.h"
#include "window/form1.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("quorvane"));
    QApplication::setApplicationName(QStringLiteral("quorvane"));

    // The per-user store: ~/.config/quorvane/quorvane.conf on Linux.
    Form1 form(std::make_unique<QSettings>(), std::make_unique<ProcessLauncher>());
    form.show();
    return app.exec();
}
