#pragma once

#include "buttonfolder.h"
#include "recordinglauncher.h"
#include "window/form1.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// A main window on a folder of button files, a settings file of its own and a recording launcher.
class Form1Fixture
{
public:
    // Declared first, so that they outlive the window and its settings store.
    QTemporaryDir config;
    QString settingsFile = config.filePath("quorvane.conf");
    ButtonFolder folder;
    RecordingLauncher *launcher = nullptr;
    std::unique_ptr<Form1> form;

    QString settingsPath() const { return settingsFile; }

    void storeSetting(const QString &key, const QString &text) const
    {
        QSettings store(settingsPath(), QSettings::IniFormat);
        store.setValue("Startup/" + key, text);
    }

    QString storedSetting(const QString &key) const
    {
        QSettings store(settingsPath(), QSettings::IniFormat);
        return store.value("Startup/" + key).toString();
    }

    // With a recording launcher, unless `other` is given.
    Form1 &open(std::unique_ptr<Launcher> other = nullptr)
    {
        if (!other) {
            auto recording = std::make_unique<RecordingLauncher>();
            launcher = recording.get();
            other = std::move(recording);
        }
        form = std::make_unique<Form1>(std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat),
                                       std::move(other));
        return *form;
    }

    // Opens the window and shows it, so that input can reach it through the window system.
    Form1 &show(std::unique_ptr<Launcher> other = nullptr)
    {
        open(std::move(other));
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the main window did not become active");
        return *form;
    }

    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no control named %s", qPrintable(name));
        return found;
    }

    QWidget *padButton(int index) const { return control(QStringLiteral("Command1_%1").arg(index)); }

    // Where a control's centre lies in the main window.
    QPoint centreOf(const QWidget *widget) const { return widget->mapTo(form.get(), widget->rect().center()); }

    void click(const QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(form->windowHandle(), button, modifiers, centreOf(widget));
    }
};
