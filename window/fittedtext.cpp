#include "fittedtext.h"

#include <QFontMetrics>

FittedText fitText(const QFontMetrics &metrics, const QRect &box, const QString &text, int flags)
{
    if (metrics.horizontalAdvance(text) <= box.width())
        return {text, flags};
    const QRect wrapped = metrics.boundingRect(box, flags | Qt::TextWordWrap, text);
    if (wrapped.height() <= box.height())
        return {text, flags | Qt::TextWordWrap};
    return {metrics.elidedText(text, Qt::ElideRight, box.width(), flags & Qt::TextShowMnemonic), flags};
}
