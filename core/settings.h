#pragma once

#include "padstate.h"

class QSettings;

// Fills the five stored fields of the state from the store's "Startup" group, each key with its default.
void LoadSettings(PadState &state, QSettings &store);

// Writes the five stored fields to the store and flushes it to disk. When that fails, says so on standard
// error, naming the file and the reason, and returns false; the file on disk is then left as it was.
bool SaveSettings(const PadState &state, QSettings &store);
