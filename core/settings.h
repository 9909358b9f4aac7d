#pragma once

#include "padstate.h"

#include <memory>

class QSettings;

// The per-user store, ~/.config/quorvane/quorvane.conf (under $XDG_CONFIG_HOME when that is set), and
// only that file. A key missing from it gives its default: the organization-wide and system-wide files
// that the store would otherwise consult are not read, so nothing from them is written back at close.
std::unique_ptr<QSettings> openUserSettings();

// Fills the five stored fields of the state from the store's "Startup" group, each key with its default
// for what is absent or is no text. When the store's file exists but cannot be read, the defaults are
// used, standard error says so, and the result is false: that file must not be replaced at close.
bool LoadSettings(PadState &state, QSettings &store);

// Writes the five stored fields to the store and flushes it to disk, keeping its other keys. Never
// replaces a file that cannot be read. When the file cannot be written, or is not replaced, says so on
// standard error, naming the file and the reason, and returns false; the file is then left as it was.
bool SaveSettings(const PadState &state, QSettings &store);
