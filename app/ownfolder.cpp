/*
 * Makes the program's data folder of button files the current folder and, when that folder holds
 * nothing at all, copies the demo button files into it.
 */
#include "ownfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

void fillWithDemo(const QDir &folder, const QDir &demo)
{
    const QStringList buttons = demo.entryList({QStringLiteral("butt*.but")}, QDir::Files);
    for (const QString &button : buttons) {
        if (!QFile::copy(demo.filePath(button), folder.filePath(button)))
            qWarning().noquote() << QStringLiteral("quorvane: cannot copy the demo button %1 to %2")
                                            .arg(demo.filePath(button), folder.path());
    }
}

} // namespace

void enterOwnFolder(const QString &demoFolder)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/quorvane/buttons");
    // mkpath also succeeds when the folder already exists; on either failure the program keeps the
    // current folder it started in.
    if (!QDir().mkpath(path) || !QDir::setCurrent(path)) {
        qWarning().noquote() << QStringLiteral("quorvane: cannot work in %1; using the current folder").arg(path);
        return;
    }
    const QDir folder(path);
    // Hidden and system entries count too, so a folder holding only a dotfile is not filled.
    if (folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        fillWithDemo(folder, QDir(demoFolder));
}
