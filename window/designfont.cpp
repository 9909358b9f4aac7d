#include "designfont.h"

#include <QStringList>

QFont designFont()
{
    // Liberation Sans has the widths of Arial; at 7.5 points (10 pixels at 96 dots per inch) its words
    // are as wide as the design font's or a little narrower, so each of the window's own texts fits its
    // box. Where neither it nor Arial is installed, the desktop's sans serif stands in, and texts that
    // then do not fit are cut short with an ellipsis.
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    return font;
}
