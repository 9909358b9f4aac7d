#pragma once

#include "irsignal.h"
#include "samplefile.h"

#include <span>
#include <string>

namespace sampler {

// A button file as the plot shows it: its name (the first field, as caption and tooltip), its file name
// and its signal.
struct PlottedButton
{
    ButtonLabel label = {};
    std::string fileName = {};
    Signal signal = {};
};

// The signals as one standalone SVG picture, a strip each, stacked on one time scale so that two
// recordings can be compared: pulses as raised blocks over an axis in milliseconds, a signal longer than a
// row folded into rows; the button's whole name (caption and tooltip) and file name, the carrier and the
// duty cycle above each strip; where a signal decodes, each frame's span with its protocol and parameters
// (or "repeat"), inside it the header, each bit field ("D=4") and the trailer; what decoding passed over
// marked as a glitch; below the strips, a legend of the kinds of bit field shown. Every number is decimal,
// as the protocols' published definitions write their parameters. All text comes from the files, shown as
// printable() shows it and escaped for XML; no script, font or file is referred to.
std::string plotSvg(std::span<const PlottedButton> buttons);

// The length of one row in milliseconds for signals up to `longestMicroseconds`: a round length that holds
// the longest whole, up to 120 ms, which holds a NEC frame and its first repeat code; longer ones fold.
double rowMilliseconds(double longestMicroseconds);

} // namespace sampler
