#include "pushbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void PushButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    const bool fitsOnOneLine = fontMetrics().horizontalAdvance(option.text) <= textArea.width();
    const QRect wrapped = fontMetrics().boundingRect(textArea, flags | Qt::TextWordWrap, option.text);
    if (fitsOnOneLine || wrapped.height() > textArea.height()) {
        QPushButton::paintEvent(event);
        return;
    }

    QStylePainter painter(this);
    const QString text = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(textArea, flags | Qt::TextWordWrap, palette(), isEnabled(), text, QPalette::ButtonText);
}
