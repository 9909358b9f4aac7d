#pragma once

#include "core/padstate.h"

#include <QString>

#include <optional>

class Launcher;

// The mouse buttons and modifier keys of a mouse-up, as the pad compares them.
namespace MouseButton {
constexpr int left = 1;
constexpr int right = 2;
constexpr int middle = 4;
} // namespace MouseButton

namespace ModifierKey {
constexpr int shift = 1;
constexpr int ctrl = 2;
constexpr int alt = 4;
} // namespace ModifierKey

// A mouse button released on pad button `index`: a left click plays a set button, shift+left records
// into any button's file and a right click edits a set button's file, the last two only while the
// samples lock (`samplesLock`, the check box's value: 0 clear, 1 checked) is off. Returns the launcher's
// error when a launch failed.
std::optional<QString> Command1_MouseUp(int index, int Button, int Shift, int samplesLock, PadState &state,
                                        Launcher &launcher);

// What a plain left click on a button that holds no sample (one not set) tells the user: that it holds
// none, and how to fill it. Nothing for any other click.
struct PadNotice
{
    QString summary;
    QString reason;
};
std::optional<PadNotice> unsetButtonNotice(int index, int Button, int Shift, const PadState &state);
