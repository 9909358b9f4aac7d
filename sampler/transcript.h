#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sampler {

// A paragraph laid out for a width: one or more lines, each ending in a line end.
using Paragraph = std::function<std::string(std::size_t width)>;

// Prints the paragraph on `out`, laid out for the width of its terminal as it is at this moment (else
// COLUMNS, else 80: see terminalSize). What goes to a terminal is kept, its last screenfuls, so that the
// closing wait can lay the window out again when it changes size.
void show(std::FILE *out, Paragraph paragraph);

// A message of one or more lines. On a terminal each line is broken at blanks to the terminal's width at
// this moment, a broken line going on at `hang` (by default its own indent), and kept as `show` keeps it;
// elsewhere it is written as it is. A line end follows.
void say(std::FILE *out, std::string_view message, std::optional<std::size_t> hang = std::nullopt);

// What was shown on a terminal, laid out again for `width`: a paragraph each, oldest first.
std::vector<std::string> shownOnTerminal(unsigned width);

// The width that everything shown on a terminal was laid out for; 0 when nothing was shown there, or when
// the window changed size between paragraphs.
std::size_t shownWidth();

} // namespace sampler
