#pragma once

// The small pieces of text handling that every reader and writer shares.

#include "failure.h"
#include "formats/entry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sampler::formats {

// The lines of a text, ended by CR LF, LF or CR, with blanks and tabs around them removed and a leading
// byte-order mark skipped; numbered from 1.
class Lines
{
public:
    explicit Lines(std::string_view text);
    // The next line, or false at the end.
    bool next(std::string_view &line);
    std::size_t number() const { return m_number; }

private:
    std::string_view m_rest;
    std::size_t m_number = 0;
};

std::string_view trimmed(std::string_view text);

// Words separated by blanks and tabs, or by `separator` when one is given (then kept empty where empty).
std::vector<std::string_view> words(std::string_view text);
std::vector<std::string_view> fields(std::string_view text, char separator);

// Unsigned numbers without a sign, at most `max`.
std::optional<std::uint32_t> decimal(std::string_view text, std::uint32_t max = UINT32_MAX);
std::optional<std::uint32_t> hexadecimal(std::string_view text, std::uint32_t max = UINT32_MAX);

// "0x" and hexadecimal digits, or decimal digits, as lircd.conf writes its numbers; up to 64 bits.
std::optional<std::uint64_t> lircNumber(std::string_view text);

// "name: rest" with a name that has no blank before the colon: the name and the rest; nothing otherwise.
struct Named
{
    std::string_view name;
    std::string_view rest;
};
std::optional<Named> namePrefix(std::string_view line);

// Why an entry of a file cannot be read, as its error line says it.
inline Failure unreadable(std::string why)
{
    return Failure{EX_DATAERR, std::move(why)};
}

// Timings as a file gives them, one value at a time, alternating pulse and space from a pulse: checked
// against the limits; a trailing space (the gap behind the signal) is dropped.
class TimingsBuilder
{
public:
    // Fails for a value of 0 or above maxDuration, or for one value too many.
    Result<void> add(std::uint64_t microseconds);
    // The timings; a failure when there is no pulse.
    Result<Durations> finish();

private:
    Durations m_values;
};

// Whole microseconds from a count of units of `unit` microseconds.
std::uint64_t roundedMicroseconds(double count, double unit);

// Each signal's name made fit for a format by `clean`, then unique: a name that an earlier signal
// already has gets "_2", "_3", ...; an empty one becomes "signal".
std::vector<std::string> uniqueNames(std::span<const Entry> entries, std::string (*clean)(std::string_view));

// A name as one word: every blank, tab or control character becomes "_", and so does a leading "#",
// which every line format takes for a comment, and a leading byte-order mark, which a reader skips.
std::string oneWord(std::string_view name);

// A name on a line of its own before a code (Broadlink's "name: code", sendir's name line) that reads
// back as a name: one word, no colon, and nothing that a line of another format starts with.
std::string codeLineName(std::string_view name);

// The number's `count` lowest hexadecimal digits, in capitals: hexDigits(0x6d, 4) is "006D".
std::string hexDigits(std::uint32_t number, int count);

} // namespace sampler::formats
