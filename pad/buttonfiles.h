#pragma once

#include "core/padstate.h"

#include <QString>

class PadView;

constexpr int padButtonCount = 50;

// "butt", the button number's decimal digits and ".but": button 7 is butt7.but.
QString buttonFileName(int buttonNumber);

// The tooltip of a pad button whose file could not be read.
QString notSetToolTip(int buttonNumber);

// The tooltip of a set pad button whose first field has no tooltip part.
inline const QString noToolTipNotice = QStringLiteral("no tooltip set - rightmousebutton to edit");

// What a first field shows: characters 1 to 9 the caption, blanks at both ends removed; 10 on the
// tooltip, unchanged, or the notice when there are none.
struct Caption
{
    QString caption;
    QString toolTip;
};
Caption captionOf(const QString &firstField);

// Loads pad button `index` (0 to 49) from the first field of its button file in the current folder.
// Any failure leaves the button not set, silently.
void LoadButton(int index, PadState &state, PadView &view);

// Loads all 50 pad buttons, in order.
void RefreshCaptions(PadState &state, PadView &view);
