#pragma once

#include "irsignal.h"

#include <span>
#include <string>

namespace sampler {

// A button file as the plot shows it: its caption, its file name and its signal.
struct PlottedButton
{
    std::string caption = {};
    std::string fileName = {};
    Signal signal = {};
};

// The signals as one standalone SVG picture, a strip each, stacked on one time scale so that two
// recordings can be compared: pulses as raised blocks over an axis in milliseconds, a signal longer than a
// row folded into rows; the caption, the file name, the carrier and the duty cycle above each strip; where
// a signal decodes, each frame's span with its protocol and parameters (or "repeat"), the header, each bit
// field ("D=4") and the trailer; what decoding passed over marked as a glitch. All text comes from the
// files, shown as printable() shows it and escaped for XML; no script, font or file is referred to.
std::string plotSvg(std::span<const PlottedButton> buttons);

// The length of one row in milliseconds for signals up to `longestMicroseconds`: a round length that holds
// the longest whole, up to 120 ms, which holds a NEC frame and its first repeat code; longer ones fold.
double rowMilliseconds(double longestMicroseconds);

} // namespace sampler
