#pragma once

#include "failure.h"
#include "protocols.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler {

// A sample as a button file's body holds it.
struct Sample
{
    std::optional<std::uint32_t> carrier; // Hz, when the body names one
    Durations durations;                  // pulse, space, ..., pulse: consecutive values of a kind added up
};

// The head of a button file: everything up to and including the line end of the line on which the
// file's first field ends (the pad's field-reader rule), byte for byte. The whole file when that line
// has no line end.
std::size_t headLength(std::string_view file);

// Reads a whole button file (head and body). A failure is EX_DATAERR with "FILE line N: ..." for a line
// that is none of the body's forms, or a message that says the file holds no sample yet and how to
// record one. `fileName` only names the file in messages.
std::variant<Sample, Failure> parseSampleFile(std::string_view file, std::string_view fileName);

// What a recording writes behind the head.
struct Recording
{
    Sample sample;                   // durations as received; the carrier measured, when it was
    std::optional<Decoded> decoded;  // what the timings decoded to
    std::vector<std::string> notes;  // comment lines without their "# ": device, parameters, ...
};

// The body in the keyword format that Linux's ir-ctl reads: "# " comment lines (the notes, the decoded
// protocol and scancode), "carrier N" (measured, else the decoded protocol's, else 38000 with a comment
// saying it was assumed), then one "pulse N" or "space N" line per value.
std::string formatBody(const Recording &recording);

// A new head line for a missing or empty file, line end included: a caption column of exactly 9
// characters and a tooltip, with no comma and no leading double quote. `when` is the time of recording
// as "2026-12-12 22:40", `port` the port word ("C2").
std::string newHeadLine(const Recording &recording, std::string_view when, std::string_view port);

} // namespace sampler
