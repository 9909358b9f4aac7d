#include "core/launcher.h"
#include "core/settings.h"
#include "window/form1.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));

    Form1 form(openUserSettings(), std::make_unique<ProcessLauncher>());
    form.show();
    return app.exec();
}
