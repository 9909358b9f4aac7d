#include "pushbutton.h"

#include "fittedtext.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void PushButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const FittedText fitted = fitText(fontMetrics(), textArea, option.text, Qt::AlignCenter | Qt::TextShowMnemonic);
    if (fitted.text == option.text && fitted.flags == (Qt::AlignCenter | Qt::TextShowMnemonic)) {
        QPushButton::paintEvent(event);
        return;
    }

    QStylePainter painter(this);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(textArea, fitted.flags, palette(), isEnabled(), fitted.text, QPalette::ButtonText);
}
