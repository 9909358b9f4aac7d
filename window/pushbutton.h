#pragma once

#include <QPushButton>

// A push button whose caption goes on to further lines, broken at blanks, when it is too wide for the
// button and the lines fit its height, and is cut short with an ellipsis when they do not: the window's
// small buttons were laid out for captions that wrap.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
