#include "designfont.h"

#include <QStringList>

QFont designFont()
{
    // Liberation Sans has the widths of Arial. At 8 points (11 pixels at 96 dots per inch) two of the
    // window's own texts are still wider than their boxes; at 7.5 points (10 pixels) every one fits.
    // Where neither it nor Arial is installed, the desktop's sans serif stands in, and the labels and
    // push buttons cut a text that then does not fit short with an ellipsis.
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    return font;
}
