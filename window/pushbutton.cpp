#include "pushbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void PushButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (fontMetrics().horizontalAdvance(option.text) <= textArea.width()) {
        QPushButton::paintEvent(event);
        return;
    }

    // Too wide: on further lines where they fit, otherwise cut short with an ellipsis.
    QString text = option.text;
    const QRect wrapped = fontMetrics().boundingRect(textArea, flags | Qt::TextWordWrap, text);
    if (wrapped.height() <= textArea.height())
        flags |= Qt::TextWordWrap;
    else
        text = fontMetrics().elidedText(text, Qt::ElideRight, textArea.width(), Qt::TextShowMnemonic);

    QStylePainter painter(this);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(textArea, flags, palette(), isEnabled(), text, QPalette::ButtonText);
}
