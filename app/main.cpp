#include "core/launcher.h"
#include "core/settings.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));

    // The sampler that comes with the pad lies where an installation puts it, relative to this program;
    // the build tree is laid out the same way.
    const QString bundledSampler = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLER_FROM_PROGRAM));
    Form1 form(openUserSettings(), std::make_unique<ProcessLauncher>(bundledSampler));
    form.show();
    return app.exec();
}
