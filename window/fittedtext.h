#pragma once

#include <QRect>
#include <QString>

class QFontMetrics;

// A text made to fit its box: as it stands when it fits on one line; otherwise broken at blanks into as
// many lines as the box's height holds. A line still wider than the box, and the last line when more
// text follows it, is cut short with an ellipsis at its end, so that every line shows its beginning.
struct FittedText
{
    QString text; // the lines, separated by line breaks
    int flags;
};

// flags: the alignment, and Qt::TextShowMnemonic for a text whose ampersands are doubled.
FittedText fitText(const QFontMetrics &metrics, const QRect &box, const QString &text, int flags);
