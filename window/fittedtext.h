#pragma once

#include <QRect>
#include <QString>

class QFontMetrics;

// A caption made to fit its box: as it stands when it fits on one line; broken at blanks onto further
// lines when those fit the box's height; otherwise cut short with an ellipsis. The fixed layout was
// made for captions that wrap, in a smaller font than most desktops use.
struct FittedText
{
    QString text;
    int flags;
};

FittedText fitText(const QFontMetrics &metrics, const QRect &box, const QString &text, int flags);
