#pragma once

#include <QFont>

// The font of every text of the main window. Its fixed layout was drawn for the classic 8-point Windows
// dialog font, whose words are narrower than those of most Linux desktop fonts at 8 points.
QFont designFont();
