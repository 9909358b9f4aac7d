/*
 * A temporary folder that is the process's current folder for as long as it lives, with helpers
 * that write and remove button files named butt<N>.but in it.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A temporary folder made the current folder for as long as it lives, to hold button files.
class ButtonFolder
{
public:
    ButtonFolder() : m_saved(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // The old folder is restored in the body, before m_dir is destroyed and deletes the folder.
    ~ButtonFolder() { QDir::setCurrent(m_saved); }
    ButtonFolder(const ButtonFolder &) = delete;
    ButtonFolder &operator=(const ButtonFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    void write(int buttonNumber, const QByteArray &contents) const
    {
        QFile file(m_dir.filePath(QStringLiteral("butt%1.but").arg(buttonNumber)));
        // On failure QVERIFY returns from this helper only, not from the test that called it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    void remove(int buttonNumber) const
    {
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("butt%1.but").arg(buttonNumber))));
    }

private:
    QTemporaryDir m_dir;
    QString m_saved;
};
