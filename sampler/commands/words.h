#pragma once

#include "failure.h"
#include "row.h"
#include "samplefile.h"

#include <array>
#include <optional>
#include <string>

namespace sampler {

// What the three parameters mean to the sampler.
struct RecordParameters
{
    unsigned silentMilliseconds = 100;  // "!s": a silence this long ends a recording
    unsigned sampleSize = 2560;         // "=n": at most this many pulse and space values are kept
    unsigned waitCentiseconds = 1500;   // "+w": how long to wait for the first pulse
};

// The pad's 50 buttons, which import and learn fill.
constexpr unsigned buttonCount = 50;

// "buttN.but": the file of button N, in the current folder or, behind a folder and "/", in that one.
std::string buttonFile(unsigned number, const std::string &folder = {});

// Whether a button is set: its file is there, as a file, a link (one that leads nowhere too) or anything
// else, which a run that fills free buttons leaves alone.
bool isSet(const std::string &file);

// The ranges that the parameter words accept. A silence, a sample or a wait of zero would end a run
// before it begins, so each starts at 1; the tops are far beyond the pad's sliders and keep a recording
// within what a sample file may hold.
constexpr unsigned maxSilentMilliseconds = 60000;  // a minute
constexpr unsigned maxSampleSize = maxSignalValues; // as many values as a sample file may hold
constexpr unsigned maxWaitCentiseconds = 360000;    // an hour

// The words of the pad's three forms, a slot each: FILE PORT | FILE q PORT !s =n +w | PORT !s =n +w.
// FILE is a plain file name in the current folder: a word with a slash, or "." or "..", is a usage error.
// PORT is "C" and a decimal number from 1 without a sign or leading zeros; each parameter is its marker
// and decimal digits (leading zeros allowed, as a hand-edited setting may have them) within the ranges
// above.
enum class Slot { File, Record, Port, SilentCount, SampleSize, Wait };
inline constexpr std::array playSlots{Slot::File, Slot::Port};
inline constexpr std::array recordSlots{Slot::File, Slot::Record, Slot::Port, Slot::SilentCount, Slot::SampleSize,
                                        Slot::Wait};
inline constexpr std::array screenSlots{Slot::Port, Slot::SilentCount, Slot::SampleSize, Slot::Wait};

// What the words of a pad's form gave.
struct Filled
{
    std::string file;
    unsigned port = 0;
    RecordParameters parameters;
};

Failure usageError(std::string message);

// What belongs in a slot, as a message says it.
std::string expected(Slot slot);

// Whether `word` fills `slot`; what it says goes into `filled`.
bool fill(Slot slot, std::string_view word, Filled &filled);

// The words in the slots of a form whose usage shows `formWords`; a word missing, wrong or too many is a
// usage error.
Result<Filled> fillForm(Words words, std::span<const Slot> slots, std::string_view formWords);

// The pad's forms are told apart by their shape: a recording by its second word, "q"; otherwise a play or
// the sample screen, whichever the words look more like, of two alike the one of their length.
enum class PadForm { play, record, screen };
PadForm likeliestPadForm(Words words);

// "--from N", the first button a run may fill; nothing for other words.
std::optional<unsigned> fromButton(Words words);
Failure fromButtonError(Words words);

} // namespace sampler
