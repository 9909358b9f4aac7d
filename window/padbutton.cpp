#include "padbutton.h"

#include "pad/mouseactions.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// The mouse button and modifier keys of a release as the system's codes: Button 1 left, 2 right, 4 middle
// (0 for any other); Shift a bit set of 1 Shift, 2 Ctrl and 4 Alt.
struct MouseUpCodes
{
    int Button;
    int Shift;
};

MouseUpCodes mouseUpCodes(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const int Button = button == Qt::LeftButton     ? MouseButton::left
                       : button == Qt::RightButton  ? MouseButton::right
                       : button == Qt::MiddleButton ? MouseButton::middle
                                                    : 0;
    const int Shift = (modifiers.testFlag(Qt::ShiftModifier) ? ModifierKey::shift : 0)
                      | (modifiers.testFlag(Qt::ControlModifier) ? ModifierKey::ctrl : 0)
                      | (modifiers.testFlag(Qt::AltModifier) ? ModifierKey::alt : 0);
    return {Button, Shift};
}

// Qt shows a tooltip that looks like HTML (Qt::mightBeRichText) as rich text. This markup shows the text
// exactly: escaped, with every blank and line break kept. Like a plain tooltip, it stays on one line
// unless that line is wider than the screen, where Qt wraps a plain tooltip at blanks.
QString plainTextMarkup(const QString &text, const QScreen *screen)
{
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = text.split(u'\n');
    const bool wide = screen && std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                          return metrics.horizontalAdvance(line) > screen->geometry().width();
                      });
    return QStringLiteral("<qt style=\"white-space:%1\">%2</qt>")
            .arg(wide ? QLatin1String("pre-wrap") : QLatin1String("pre"), text.toHtmlEscaped());
}

} // namespace

PadButton::PadButton(int index, QWidget *parent) : PushButton(QString(), parent), m_index(index) {}

bool PadButton::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return PushButton::event(event);
    const QPoint at = static_cast<QHelpEvent *>(event)->globalPos();
    const QScreen *screen = QGuiApplication::screenAt(at);
    QToolTip::showText(at, plainTextMarkup(toolTip(), screen ? screen : this->screen()), this, {}, toolTipDuration());
    return true;
}

void PadButton::mousePressEvent(QMouseEvent *event)
{
    PushButton::mousePressEvent(event);
    // A push button ignores presses of other buttons than the left one; the pad wants their releases.
    event->accept();
}

void PadButton::mouseReleaseEvent(QMouseEvent *event)
{
    PushButton::mouseReleaseEvent(event);
    event->accept();
    const MouseUpCodes codes = mouseUpCodes(event->button(), event->modifiers());
    emit mouseUp(m_index, codes.Button, codes.Shift);
}
