#include "fittedtext.h"

#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

struct Span
{
    qsizetype start, end;
};

int widthOf(const QFontMetrics &metrics, const QString &line, int flags)
{
    return metrics.size(flags & Qt::TextShowMnemonic, line).width();
}

// Breaks a text at blanks into lines no wider than width, keeping the blanks inside a line as they are.
// A word wider than width gets a line of its own.
QList<Span> wrapAtBlanks(const QFontMetrics &metrics, const QString &text, int width, int flags)
{
    QList<Span> lines;
    for (qsizetype start = 0; start < text.size();) {
        if (text.at(start) == u' ') {
            ++start;
            continue;
        }
        const qsizetype blank = text.indexOf(u' ', start);
        const Span next{start, blank < 0 ? text.size() : blank};
        if (!lines.isEmpty()
            && widthOf(metrics, text.mid(lines.last().start, next.end - lines.last().start), flags) <= width)
            lines.last().end = next.end;
        else
            lines << next;
        start = next.end;
    }
    return lines;
}

} // namespace

FittedText fitText(const QFontMetrics &metrics, const QRect &box, const QString &text, int flags)
{
    if (widthOf(metrics, text, flags) <= box.width())
        return {text, flags};

    const QList<Span> lines = wrapAtBlanks(metrics, text, box.width(), flags);
    const qsizetype fitting = std::max(1, 1 + (box.height() - metrics.height()) / metrics.lineSpacing());
    const qsizetype shown = std::min(lines.size(), fitting);
    QStringList fitted;
    for (qsizetype index = 0; index < shown; ++index) {
        // The last line shown takes the rest of the text.
        const qsizetype end = index == shown - 1 ? lines.last().end : lines.at(index).end;
        const QString line = text.mid(lines.at(index).start, end - lines.at(index).start);
        fitted << metrics.elidedText(line, Qt::ElideRight, box.width(), flags & Qt::TextShowMnemonic);
    }
    return {fitted.join(u'\n'), flags};
}
