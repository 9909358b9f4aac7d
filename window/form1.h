#pragma once

#include "controls.h"
#include "core/padstate.h"
#include "pad/padview.h"

#include <QWidget>

#include <memory>

class Launcher;
class PadMessage;
class ParameterPanel;
class QSettings;
class SizeModes;

// The main window: the pad of 50 buttons, the size button and the parameter panel. Loading the settings,
// the size, the parameters and the captions happens in the constructor, before the window is shown;
// closing the window saves the settings.
class Form1 : public QWidget, private PadView
{
    Q_OBJECT

public:
    Form1(std::unique_ptr<QSettings> store, std::unique_ptr<Launcher> launcher, QWidget *parent = nullptr);
    ~Form1() override;

    const PadState &state() const { return m_state; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectHandlers();
    void Form_Load();
    void Form_Unload();

    void Command1_MouseUp(int index, int Button, int Shift);
    void setPadCaption(int index, const QString &caption) override;
    void setPadToolTip(int index, const QString &toolTip) override;
    void showLaunchError(const QString &error);
    void showPadMessage(const QString &summary, const QString &reason);

    PadState m_state;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<Launcher> m_launcher;
    Form1Controls ui;
    ParameterPanel *m_panel;
    SizeModes *m_sizes;
    PadMessage *m_message = nullptr; // made when first needed
    bool m_settingsReadable = true;
};
