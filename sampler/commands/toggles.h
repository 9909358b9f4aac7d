#pragma once

#include "samplefile.h"

#include <functional>
#include <optional>
#include <string>

namespace sampler {

// A remote flips the RC-5 or RC-6 toggle bit at every new press, so that a receiver tells a second press
// from a held key. Each play is a new press: it sends the toggle opposite to the last play on its port,
// which a small state file remembers from run to run.

// $XDG_STATE_HOME/quorvane/toggles, ~/.local/state/quorvane/toggles when that is unset.
std::string toggleStatePath();

// The port's last toggle (1 for C1), from the state file's lines "C1 1"; none when it has no line.
std::optional<bool> lastToggle(const std::string &statePath, unsigned port);

// Writes the port's toggle, keeping the other ports' lines. A failure costs only the next play's flip.
void saveToggle(const std::string &statePath, unsigned port, bool toggle);

// What a play sends: the sample as recorded, or, for a signal of a protocol with a toggle bit, its frames
// made again with the toggle the press needs (flipped from the last one, which `last` reads only then;
// as recorded when there is no last), repeats, carrier and duty cycle kept. `toggle` is the toggle sent,
// none for a protocol without one.
struct Press
{
    Signal signal;
    std::optional<bool> toggle;
};
Press nextPress(const Signal &sample, const std::function<std::optional<bool>()> &last);

} // namespace sampler
