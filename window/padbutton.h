#pragma once

#include "pushbutton.h"

// A push button of the pad. It reports the release of any mouse button, with the pad button's index,
// the mouse button (1 left, 2 right, 4 middle) and the modifier keys held (1 Shift, 2 Ctrl, 4 Alt).
// Qt delivers the release to the button on which the press began, wherever the pointer is by then.
// Its tooltip, read from a button file, is shown as plain text even where it looks like HTML.
class PadButton : public PushButton
{
    Q_OBJECT

public:
    PadButton(int index, QWidget *parent);

signals:
    void mouseUp(int index, int Button, int Shift);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
};
