#pragma once

#include <QtGlobal>

// Places and sizes of the window are given in twips, 1440 to the inch: 15 to the pixel at 96 dots per
// inch. This is the one place where they become pixels.
inline int twipsToPixels(double twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}
