#pragma once

#include "controls.h"
#include "core/commandlines.h"
#include "core/padstate.h"
#include "pad/padview.h"

#include <QWidget>

#include <memory>

class Launcher;
class QScrollBar;
class QLineEdit;
class QSettings;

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
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    void centreOnScreen();
    void Form_Load();
    void Form_Unload();

    // The pad
    void Command1_MouseUp(int index, int Button, int Shift);
    void setPadCaption(int index, const QString &caption) override;
    void setPadToolTip(int index, const QString &toolTip) override;
    int samplesLockValue() const override;
    void launch(const CommandLine &commandLine);
    void showLaunchError(const QString &error);

    // The parameter panel
    void portStep();
    void parameterStep();
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void sliderChanged(const QScrollBar *slider, QString &token, const QString &prefix, QLineEdit *textBox);
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Check1_Click();
    void Command4_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();

    // The size modes
    void sizeStep();
    void Command2_Click();
    void setOuterWidth(float twips);
    void setOuterHeight(float twips);
    void leaveFillingState();
    QMargins designFrame() const;
    void adoptFrame();

    PadState m_state;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<Launcher> m_launcher;
    Form1Controls ui;
    // The window's frame in its normal state: the design's until the window manager has framed the window.
    QMargins m_frame;
    bool m_framed = false;
    bool m_sizedBeforeShown = false;
    bool m_settingsReadable = true;
};
