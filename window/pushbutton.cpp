#include "pushbutton.h"

#include "fittedtext.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int captionFlags = Qt::AlignCenter | Qt::TextShowMnemonic;

} // namespace

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QRect PushButton::captionArea(const QStyleOptionButton &option) const
{
    // The style draws the focus frame inside the button's frame, around the caption: a caption kept
    // within it never touches the button's frame.
    return style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
}

QString PushButton::shownCaption() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return fitText(fontMetrics(), captionArea(option), option.text, captionFlags).text;
}

void PushButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = captionArea(option);
    const FittedText fitted = fitText(fontMetrics(), area, option.text, captionFlags);
    if (fitted.text == option.text) {
        QPushButton::paintEvent(event);
        return;
    }

    QStylePainter painter(this);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(area, fitted.flags, palette(), isEnabled(), fitted.text, QPalette::ButtonText);
}
