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
    const QString error = m_launcher.launch(commandLine);
    if (!error.isEmpty())
        emit launchFailed(error);
}

void ParameterPanel::portStep()
{
    if (m_state.port == QLatin1String(" C1"))
        ui.Option1->setChecked(true);
    if (m_state.port == QLatin1String(" C2"))
        ui.Option2->setChecked(true);
    if (m_state.port == QLatin1String(" C3"))
        ui.Option3->setChecked(true);
    if (m_state.port == QLatin1String(" C4"))
        ui.Option4->setChecked(true);
}

void ParameterPanel::parameterStep()
{
    ui.Text1->setText(Token::value(m_state.silentcount));
    ui.Text2->setText(Token::value(m_state.timeoutcursorposition));
    ui.Text3->setText(Token::value(m_state.samplesize));
    ui.HScroll1->setValue(sliderValueOf(ui.Text1->text(), ui.HScroll1));
    ui.HScroll2->setValue(sliderValueOf(ui.Text2->text(), ui.HScroll2));
    ui.HScroll3->setValue(sliderValueOf(ui.Text3->text(), ui.HScroll3));
}

void ParameterPanel::sliderChanged(const QScrollBar *slider, QString &token, const QString &prefix, QLineEdit *textBox)
{
    token = Token::fromSlider(prefix, slider->value());
    textBox->setText(Token::digits(slider->value()));
}

void ParameterPanel::HScroll1_Change()
{
    sliderChanged(ui.HScroll1, m_state.silentcount, Token::silentCountPrefix, ui.Text1);
}

void ParameterPanel::HScroll2_Change()
{
    sliderChanged(ui.HScroll2, m_state.timeoutcursorposition, Token::timeoutCursorPositionPrefix, ui.Text2);
}

void ParameterPanel::HScroll3_Change()
{
    sliderChanged(ui.HScroll3, m_state.samplesize, Token::sampleSizePrefix, ui.Text3);
}

void ParameterPanel::Option1_Click()
{
    m_state.port = QStringLiteral(" C1");
}

void ParameterPanel::Option2_Click()
{
    m_state.port = QStringLiteral(" C2");
}

void ParameterPanel::Option3_Click()
{
    m_state.port = QStringLiteral(" C3");
}

void ParameterPanel::Option4_Click()
{
    m_state.port = QStringLiteral(" C4");
}

void ParameterPanel::Check1_Click()
{
    ui.Check1->setText(ui.Check1->isChecked() ? QStringLiteral("samples locked") : QStringLiteral("samples unlocked"));
}

void ParameterPanel::Command4_Click()
{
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
    ui.Text1->setText(Token::digits(SliderDefault::silentCount));
    ui.Text2->setText(Token::digits(SliderDefault::timeoutCursorPosition));
    ui.Text3->setText(Token::digits(SliderDefault::sampleSize));
    ui.HScroll1->setValue(SliderDefault::silentCount);
    ui.HScroll2->setValue(SliderDefault::timeoutCursorPosition);
    ui.HScroll3->setValue(SliderDefault::sampleSize);
}
