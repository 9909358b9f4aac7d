// The parameter panel of the main window: the port options, the three sliders with their text boxes,
// Restore Defaults, the samples lock, and the buttons that start the sampler's own screens.
//
// Writing a slider's value from code runs its change handler inside the write, but only when the value
// differs from the one it holds; selecting an option from code runs its click handler. Start-up and
// Restore Defaults rely on both.

#include "form1.h"

#include "core/launcher.h"
#include "core/numbertext.h"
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

void Form1::portStep()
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

void Form1::parameterStep()
{
    ui.Text1->setText(Token::value(m_state.silentcount));
    ui.Text2->setText(Token::value(m_state.timeoutcursorposition));
    ui.Text3->setText(Token::value(m_state.samplesize));
    ui.HScroll1->setValue(sliderValueOf(ui.Text1->text(), ui.HScroll1));
    ui.HScroll2->setValue(sliderValueOf(ui.Text2->text(), ui.HScroll2));
    ui.HScroll3->setValue(sliderValueOf(ui.Text3->text(), ui.HScroll3));
}

void Form1::sliderChanged(const QScrollBar *slider, QString &token, const QString &prefix, QLineEdit *textBox)
{
    token = Token::fromSlider(prefix, slider->value());
    textBox->setText(Token::digits(slider->value()));
}

void Form1::HScroll1_Change()
{
    sliderChanged(ui.HScroll1, m_state.silentcount, Token::silentCountPrefix, ui.Text1);
}

void Form1::HScroll2_Change()
{
    sliderChanged(ui.HScroll2, m_state.timeoutcursorposition, Token::timeoutCursorPositionPrefix, ui.Text2);
}

void Form1::HScroll3_Change()
{
    sliderChanged(ui.HScroll3, m_state.samplesize, Token::sampleSizePrefix, ui.Text3);
}

void Form1::Option1_Click()
{
    m_state.port = QStringLiteral(" C1");
}

void Form1::Option2_Click()
{
    m_state.port = QStringLiteral(" C2");
}

void Form1::Option3_Click()
{
    m_state.port = QStringLiteral(" C3");
}

void Form1::Option4_Click()
{
    m_state.port = QStringLiteral(" C4");
}

void Form1::Check1_Click()
{
    ui.Check1->setText(ui.Check1->isChecked() ? QStringLiteral("samples locked") : QStringLiteral("samples unlocked"));
}

void Form1::Command4_Click()
{
    RefreshCaptions(m_state, *this);
}

void Form1::Command7_Click()
{
    launch(sampleScreenCommandLine(m_state));
}

void Form1::Command8_Click()
{
    launch(helpCommandLine());
}

void Form1::Command9_Click()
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
