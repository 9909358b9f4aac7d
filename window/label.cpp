/*
 * Draws the label's text through fitText on every paint, so what is drawn always matches
 * shownText; QLabel's own painting is bypassed and the fitted flags decide alignment.
 */
#include "label.h"

#include "fittedtext.h"

#include <QPainter>
#include <QStyle>

Label::Label(const QString &text, Qt::Alignment alignment, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(alignment);
}

QString Label::shownText() const
{
    return fitText(fontMetrics(), contentsRect(), text(), int(alignment())).text;
}

void Label::paintEvent(QPaintEvent *)
{
    const FittedText fitted = fitText(fontMetrics(), contentsRect(), text(), int(alignment()));
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), fitted.flags, palette(), isEnabled(), fitted.text,
                          foregroundRole());
}
