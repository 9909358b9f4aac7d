#pragma once

#include <QFile>
#include <QMetaType>
#include <QString>

#include <functional>

// A _data() column that makes what its row is about at the path given: a file, a folder, a link. Says
// whether it could.
using FileSetUp = std::function<bool(const QString &path)>;
Q_DECLARE_METATYPE(FileSetUp)

inline bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}
