#pragma once

// samplefile/: the button file: the head kept for the pad, the sample's body, the plan of writes.

#include "failure.h"
#include "keywordbody.h"
#include "protocols.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler {

// What a sample file may hold, so that a damaged or hostile file cannot exhaust memory. A reader need
// not read more than maxSampleFileBytes + 1 bytes: parseSampleFile refuses any longer file.
constexpr std::size_t maxSampleFileBytes = 4 * 1024 * 1024;
constexpr std::uint32_t defaultCarrier = 38000;    // Hz: the common carrier, for a sample that names none

// The head of a button file: everything up to and including the line end of the line on which the
// file's first field ends (the pad's field-reader rule), byte for byte; a line end is CR LF, LF or CR.
// The whole file when that line has no line end, 0 when the file has no first field (it is empty or
// holds only a byte-order mark).
std::size_t headLength(std::string_view file);

// The head that a recording keeps of a button file as it is now: "" for an empty file, the head line
// plus a line end for a file of one line without one. Fails with EX_DATAERR, naming the file, for a file
// that a recording would only make worse: larger than maxSampleFileBytes, or with a first line whose
// double quote is never closed (the whole file would be the head).
Result<std::string> keptHead(std::string_view file, std::string_view fileName);

// Reads a whole button file (head and body) into the sample that its body holds, its duty cycle where a
// duty_cycle line gives one. The body is KeywordBody's, its lines ended by CR LF, LF or CR; a timeout
// line is a space, and a pulse longer than one write to the device carries is refused.
// A failure is EX_DATAERR with "FILE line N: ..." (N counted from the file's first line) for a line
// that is none of these or a value out of range, or a message that says the file holds no sample yet
// and how to record one from the pad (suggestRecording set). `fileName` only names the file in messages.
Result<Signal> parseSampleFile(std::string_view file, std::string_view fileName);

// What a recording writes behind the head.
struct Recording
{
    Signal signal;                   // durations as received; the carrier measured, when it was
    std::optional<Decoded> decoded;  // what the timings decoded to
    std::vector<std::string> notes;  // comment lines without their "# ": device, parameters, ...
};

// The body in the keyword format that Linux's ir-ctl reads: "# " comment lines (the notes, the decoded
// protocol and scancode), "carrier N" (measured, else the decoded protocol's, else 38000 with a comment
// saying it was assumed), then one "pulse N" or "space N" line per value.
std::string formatBody(const Recording &recording);

// The pad button's caption and tooltip as the pad shows them: the first field's first captionCharacters
// characters, blanks around them dropped, and the rest of the field. Empty for a file without a first
// field.
constexpr std::size_t captionCharacters = 9;
struct ButtonLabel
{
    std::string caption;
    std::string tooltip;
};
ButtonLabel buttonLabel(std::string_view file);

// A head line for a button named by its user or by another tool's file: the name's first
// captionCharacters characters as the caption, then "NAME, REMARK" as the tooltip, in double quotes so
// that the comma stays in the field. Quotes and control characters are made safe.
std::string namedHeadLine(std::string_view name, std::string_view remark);

// The head line of a button that a signal of another tool's file fills: "NAME, from SOURCE".
std::string importedHeadLine(std::string_view name, std::string_view source);

// A new head line for a missing or empty file, line end included: a caption column of exactly 9
// characters and a tooltip, with no comma and no leading double quote. `when` is the time of recording
// as "2026-12-12 22:40", `port` the port word ("C2").
std::string newHeadLine(const Recording &recording, std::string_view when, std::string_view port);

} // namespace sampler
