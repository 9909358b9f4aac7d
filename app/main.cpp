#include "core/launcher.h"
#include "core/settings.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The desktop entry's only word after the program: a start from the desktop's menu has the home folder
// as its current folder, and the button files belong in a folder of their own.
const QString ownFolderOption = QStringLiteral("--own-folder");

void enterOwnFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/quorvane/buttons");
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
        qWarning().noquote() << QStringLiteral("quorvane: cannot work in %1; using the current folder").arg(folder);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    if (QApplication::arguments().value(1) == ownFolderOption)
        enterOwnFolder();

    // The sampler that comes with the pad lies where an installation puts it, relative to this program;
    // the build tree is laid out the same way.
    const QString bundledSampler = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(SAMPLER_FROM_PROGRAM));
    Form1 form(openUserSettings(), std::make_unique<ProcessLauncher>(bundledSampler));
    form.show();
    return app.exec();
}
