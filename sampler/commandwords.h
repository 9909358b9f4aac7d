#pragma once

#include "failure.h"
#include "samplefile.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler {

// What the three parameters mean to the sampler.
struct RecordParameters
{
    unsigned silentMilliseconds = 100;  // "!s": a silence this long ends a recording
    unsigned sampleSize = 2560;         // "=n": at most this many pulse and space values are kept
    unsigned waitCentiseconds = 1500;   // "+w": how long to wait for the first pulse
};

struct PlayCommand
{
    std::string file;
    unsigned port = 0; // n of "Cn"
};

struct RecordCommand
{
    std::string file;
    unsigned port = 0;
    RecordParameters parameters;
};

struct ScreenCommand
{
    unsigned port = 0;
    RecordParameters parameters;
};

struct HelpCommand
{
};

struct VersionCommand
{
};

// A command of the sampler alone: a whole remote learned key by key into the free buttons from `from` on.
struct LearnCommand
{
    unsigned port = 0;
    unsigned from = 1;
};

// A command of the sampler alone, which the pad never sends: what a button file holds.
struct DescribeCommand
{
    std::vector<std::string> files; // any paths: describing only reads
};

// The protocols that code lines and import know, by their names and parameters.
struct ProtocolsCommand
{
};

// A run of signal numbers, first to last, both included.
struct SignalRange
{
    std::size_t first = 1;
    std::size_t last = 1;
};

// Every signal of other IR tools' files into button files, from button `from` upward; or, with `list`,
// only the numbered list of them. The signals are numbered through the files in order, from 1.
struct ImportCommand
{
    unsigned from = 1;
    bool replace = false; // write over set buttons too
    std::vector<std::string> files;
    bool list = false;
    std::vector<SignalRange> signalNumbers = {}; // only these numbers; every signal when empty
    bool again = false; // a signal that a button holds already, imported from the same line, goes on another
};

// Button files written to standard output in another tool's format ("flipper", "pronto", ...).
struct ExportCommand
{
    std::string format;
    std::vector<std::string> files;
    bool decoded = false; // a signal of one code written as that code, not as its timings
};

// Button files drawn to standard output as one SVG picture, a strip each.
struct PlotCommand
{
    std::vector<std::string> files;
};

using Command = std::variant<PlayCommand, RecordCommand, ScreenCommand, HelpCommand, VersionCommand,
                             DescribeCommand, ProtocolsCommand, ImportCommand, ExportCommand, LearnCommand,
                             PlotCommand>;

// The pad's 50 buttons, which import fills.
constexpr unsigned buttonCount = 50;

// The ranges that the parameter words accept. A silence, a sample or a wait of zero would end a run
// before it begins, so each starts at 1; the tops are far beyond the pad's sliders and keep a recording
// within what a sample file may hold.
constexpr unsigned maxSilentMilliseconds = 60000;  // a minute
constexpr unsigned maxSampleSize = maxSignalValues; // as many values as a sample file may hold
constexpr unsigned maxWaitCentiseconds = 360000;    // an hour

// The words after the program name, exactly as the pad sends them:
//   FILE PORT | FILE q PORT !s =n +w | PORT !s =n +w | ? (or --help)
// and the sampler's own, which the pad never sends: describe FILE..., protocols, import [--from N] [--replace]
// [--again] [--signals N-M,...] FILE..., import --list [--signals N-M,...] FILE..., export [--decoded] FORMAT FILE...,
// learn PORT [--from N], plot FILE..., --version
// Anything else is EX_USAGE with a line that names the offending word. FILE is a plain file name in the
// current folder: a word with a slash, or "." or "..", is a usage error. PORT is "C" and a decimal number
// from 1 without a sign or leading zeros; each parameter is its marker and decimal digits (leading zeros
// allowed, as a hand-edited setting may have them) within the ranges above.
Result<Command> parseCommandWords(std::span<const std::string_view> words);

// Every form, a line each: "usage: quorvane-sampler FILE PORT" and "play the sample stored in FILE", ...
// The purpose goes in `column`; words that reach into it have their purpose behind them where the line
// has room, else on a line of its own.
struct UsageLine
{
    std::string words; // with the lead, "usage: " or blanks
    std::string purpose;
    std::size_t column = 0;
};
std::vector<UsageLine> usageLines();

// For a usage error: the usage line of the one form that the words concern (the likeliest where the pad's
// forms are alike), and where every form is told: two lines, without a line end.
std::string usageOf(std::span<const std::string_view> words);

// The command line that records into the file of a play or a recording, as a user types it:
// "quorvane-sampler FILE q PORT !s =n +w" with the command's own port and parameters, a play's being the
// defaults. Empty for the other forms, which name no file.
std::string recordingCommandLine(const Command &command);

} // namespace sampler
