#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The main window's one state record. Handlers read and replace its fields directly.
struct PadState
{
    // Parameter tokens: a blank, a one-character marker and the value text (" C2", " !100", ...).
    QString port;
    QString silentcount;
    QString samplesize;
    QString timeoutcursorposition;

    // The button file last worked on, such as "butt7.but".
    QString buttonfile;

    // Slot i is 1 when pad button i's file was read at its last load, 0 when that load failed, and
    // empty before its first load. There is one slot more than there are pad buttons; it is never used.
    std::array<std::optional<qint16>, 51> buttonset;

    // Size mode: 0 everything, 1 the 20 large pad buttons, 2 all 50 pad buttons.
    double formsize = 0;
};
