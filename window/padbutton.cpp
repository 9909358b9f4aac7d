#include "padbutton.h"

#include "pad/mouseactions.h"

#include <QMouseEvent>

namespace {

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::left;
    case Qt::RightButton:
        return MouseButton::right;
    case Qt::MiddleButton:
        return MouseButton::middle;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? ModifierKey::shift : 0)
            | (modifiers.testFlag(Qt::ControlModifier) ? ModifierKey::ctrl : 0)
            | (modifiers.testFlag(Qt::AltModifier) ? ModifierKey::alt : 0);
}

} // namespace

PadButton::PadButton(int index, QWidget *parent) : PushButton(QString(), parent), m_index(index) {}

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
    emit mouseUp(m_index, buttonCode(event->button()), shiftCode(event->modifiers()));
}
