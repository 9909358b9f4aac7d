#pragma once

#include "failure.h"
#include "irsignal.h"
#include "row.h"
#include "samplefile.h"

#include <span>
#include <string>
#include <vector>

namespace sampler {

// Button files drawn to standard output as one SVG picture, a strip each.
struct PlotCommand
{
    std::vector<std::string> files;
    static const CommandRow<PlotCommand> row;
};

Result<PlotCommand> parsePlot(Words words);
// The files that hold a sample are drawn; each that does not is a notice, and the run fails after.
Result<void> runPlot(const PlotCommand &command, const StopFlag &stop);

inline constexpr std::string_view plotNames[] = {"plot"};
inline constexpr Usage plotUsages[] = {{"plot FILE... > FILE.svg", "signals as an SVG timing picture"}};
inline constexpr CommandRow<PlotCommand> PlotCommand::row{
    .names = plotNames,
    .sentBy = SentBy::person,
    .usages = plotUsages,
    .notDone = "Buttons not plotted",
    .parse = parsePlot,
    .run = runPlot,
};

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
