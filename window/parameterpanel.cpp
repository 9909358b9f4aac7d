/*
 * Keeps the panel's controls and the pad state in step: slider handlers write a token and its text
 * box, option handlers write the port, and the buttons refresh captions or start programs through
 * the launcher. portStep and parameterStep run at start-up, after the handlers are connected, so
 * selecting an option or moving a slider there runs its handler. A failed start is reported only
 * by emitting launchFailed.
 */
#include "parameterpanel.h"

#include "core/commandlines.h"
#include "core/launcher.h"
#include "core/numbertext.h"
#include "core/padstate.h"
#include "core/tokens.h"
#include "pad/buttonfiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The leading number of a text, rounded half to even and kept within the slider's range: a value
// from a hand-edited store may lie outside it, and no slider takes such a value.
int sliderValueOf(const QString &text, const QScrollBar *slider)
{
    const double rounded = std::nearbyint(textToNumber(text));
    // Clamped as a double before the conversion to int, so a stored value of 1e12 on a 0 to 100
    // slider becomes 100 without overflowing.
    return int(std::clamp(rounded, double(slider->minimum()), double(slider->maximum())));
}

} // namespace

ParameterPanel::ParameterPanel(const Form1Controls &controls, PadState &state, PadView &pad, Launcher &launcher,
                               QObject *parent)
    : QObject(parent), ui(controls), m_state(state), m_pad(pad), m_launcher(launcher)
{
}

void ParameterPanel::launch(const CommandLine &commandLine)
{
    // An empty result means the program started.
    if (const std::optional<QString> error = m_launcher.launch(commandLine))
        emit launchFailed(*error);
}

void ParameterPanel::portStep()
{
    // Separate tests with no else; a stored port matching none of the four selects no option and
    // leaves the port as stored.
    if (m_state.port == Token::ports[0])
        ui.Option1->setChecked(true);
    if (m_state.port == Token::ports[1])
        ui.Option2->setChecked(true);
    if (m_state.port == Token::ports[2])
        ui.Option3->setChecked(true);
    if (m_state.port == Token::ports[3])
        ui.Option4->setChecked(true);
}

void ParameterPanel::parameterStep()
{
    // Texts first, as Token::value renders the stored tokens; the sliders then take their numbers
    // from these texts.
    ui.Text1->setText(Token::value(m_state.silentcount));
    ui.Text2->setText(Token::value(m_state.timeoutcursorposition));
    ui.Text3->setText(Token::value(m_state.samplesize));
    // A write that changes the slider runs its handler, rewriting the token and text from the
    // slider's value; a slider already at that value keeps the stored token and text.
    ui.HScroll1->setValue(sliderValueOf(ui.Text1->text(), ui.HScroll1));
    ui.HScroll2->setValue(sliderValueOf(ui.Text2->text(), ui.HScroll2));
    ui.HScroll3->setValue(sliderValueOf(ui.Text3->text(), ui.HScroll3));
}

void ParameterPanel::sliderChanged(const QScrollBar *slider, QString &token, const Token::Parameter &parameter,
                                   QLineEdit *textBox)
{
    // The text box shows the value's bare digits, while the token takes the form that fromSlider
    // gives it.
    token = Token::fromSlider(parameter, slider->value());
    textBox->setText(Token::digits(slider->value()));
}

void ParameterPanel::HScroll1_Change()
{
    sliderChanged(ui.HScroll1, m_state.silentcount, Token::silentCount, ui.Text1);
}

void ParameterPanel::HScroll2_Change()
{
    sliderChanged(ui.HScroll2, m_state.timeoutcursorposition, Token::timeoutCursorPosition, ui.Text2);
}

void ParameterPanel::HScroll3_Change()
{
    sliderChanged(ui.HScroll3, m_state.samplesize, Token::sampleSize, ui.Text3);
}

void ParameterPanel::Option1_Click()
{
    // Runs only when the option becomes selected, so deselecting never writes a port.
    m_state.port = Token::ports[0];
}

void ParameterPanel::Option2_Click()
{
    m_state.port = Token::ports[1];
}

void ParameterPanel::Option3_Click()
{
    m_state.port = Token::ports[2];
}

void ParameterPanel::Option4_Click()
{
    m_state.port = Token::ports[3];
}

void ParameterPanel::Check1_Click()
{
    ui.Check1->setText(ui.Check1->isChecked() ? QStringLiteral("samples locked") : QStringLiteral("samples unlocked"));
}

void ParameterPanel::Command4_Click()
{
    // The same caption refresh that the window runs at start-up, through the pad view.
    RefreshCaptions(m_state, m_pad);
}

void ParameterPanel::Command7_Click()
{
    launch(sampleScreenCommandLine(m_state));
}

void ParameterPanel::Command8_Click()
{
    launch(helpCommandLine());
}

void ParameterPanel::Command9_Click()
{
    // The tokens change only through the sliders' handlers: a slider that already holds its default runs
    // none, and its token keeps whatever it held.
    ui.Text1->setText(Token::digits(Token::silentCount.defaultValue));
    ui.Text2->setText(Token::digits(Token::timeoutCursorPosition.defaultValue));
    ui.Text3->setText(Token::digits(Token::sampleSize.defaultValue));
    // Texts are written first, so a slider that does change rewrites its text box with the same
    // digits.
    ui.HScroll1->setValue(Token::silentCount.defaultValue);
    ui.HScroll2->setValue(Token::timeoutCursorPosition.defaultValue);
    ui.HScroll3->setValue(Token::sampleSize.defaultValue);
}
