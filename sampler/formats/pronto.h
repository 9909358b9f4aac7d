#pragma once

#include "formats/entry.h"

#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

// Pronto hex: words of four hexadecimal digits, one code per line, optionally behind a name line or a
// "name:" prefix. The learned forms 0000 (modulated) and 0100 (unmodulated): the frequency word F (a
// carrier period of F x 0.241246 us), the counts of the intro's and the repeat's burst pairs, then the
// pairs in carrier periods; a code is its intro, then its repeat once. The short forms 5000 (RC-5: system,
// command), 5001 (RC-5X: system, command, data), 6000 (RC-6 mode 0: system, command) and 900A (NEC:
// device and its complement or a subdevice, command and its complement).
constexpr double prontoUnit = 0.241246; // microseconds

// Whether the line is one whole Pronto code: words of 4 hexadecimal digits, as many as its counts call for.
bool isProntoLine(std::string_view line);
Imported readPronto(std::string_view text, std::string_view file);

// A short form where the scancode has one, the learned 0000 form otherwise; a name line before each.
std::string writePronto(std::span<const Entry> entries);

} // namespace sampler::formats
