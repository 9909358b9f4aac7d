#pragma once

#include "controls.h"
#include "core/tokens.h"

#include <QObject>

class Launcher;
class PadView;
class QLineEdit;
class QScrollBar;
struct CommandLine;
struct PadState;

// The parameter panel of the main window: the port options, the three sliders with their text boxes,
// Restore Defaults, the samples lock, Refresh Captions, and the buttons that start the sampler's own
// screens. It works on the window's controls and state, which outlive it; the window connects the
// controls' signals to its handlers.
//
// Writing a slider's value from code runs its change handler inside the write, but only when the value
// differs from the one it holds; selecting an option from code runs its click handler. Start-up and
// Restore Defaults rely on both.
class ParameterPanel : public QObject
{
    Q_OBJECT

public:
    ParameterPanel(const Form1Controls &controls, PadState &state, PadView &pad, Launcher &launcher,
                   QObject *parent);

    // The start-up steps: the option of the stored port, then the text boxes and sliders from the
    // stored tokens.
    void portStep();
    void parameterStep();

    // The controls' handlers.
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Check1_Click();
    void Command4_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();

signals:
    // A program could not be started; the text names it and says why.
    void launchFailed(const QString &error);

private:
    void sliderChanged(const QScrollBar *slider, QString &token, const Token::Parameter &parameter,
                       QLineEdit *textBox);
    void launch(const CommandLine &commandLine);

    const Form1Controls &ui;
    PadState &m_state;
    PadView &m_pad;
    Launcher &m_launcher;
};
