#pragma once

#include "keywordbody.h"
#include "protocols.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler::formats {

// What one file may give, so that a damaged or hostile file cannot exhaust memory: a reader stops at
// these (and at what one signal may hold: maxSignalValues, maxDuration, maxCarrier) and says so in an
// error. A caller need not read more than maxImportBytes + 1 bytes of a file: a longer one is refused
// whole.
constexpr std::size_t maxImportBytes = 16 * 1024 * 1024;
constexpr std::size_t maxSignals = 100000;
constexpr std::size_t maxErrors = 1000;
// All the pulses and spaces of one file's signals: a remote's repeats (lircd.conf's min_repeat, Broadlink's
// repeat count) multiply what a few bytes say.
constexpr std::size_t maxImportValues = 32 * 1024 * 1024;

// One signal of another tool's file: a code of a protocol we encode, or the signal itself, its carrier
// when the file gives one for it.
struct Entry
{
    std::string name;     // as the file names it; may be empty
    std::string file;     // the name the file was read under
    std::size_t line = 0; // where the entry begins, from 1
    std::variant<Scancode, Signal> content;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// An entry that could not be read: the rest of the file still is.
struct EntryError
{
    std::string file;
    std::size_t line = 0;
    std::string message;
    std::size_t signalCount = 1; // the signals it refuses: a remote refused whole refuses each of its codes

    friend bool operator==(const EntryError &, const EntryError &) = default;
};

struct Imported
{
    std::vector<Entry> entries;
    std::vector<EntryError> errors;
    bool full = false;       // a signal was refused for want of room: a reader stops
    std::size_t values = 0; // the pulses and spaces of the signals kept

    // Keeps the entry while there is room: false, with one error saying so and `full` set, once
    // maxSignals are kept or the signals would hold more than maxImportValues.
    bool add(Entry entry);
    // Keeps the error while there is room; one last error says that more were left out, and counts the
    // signals that they refuse.
    void fail(std::string_view file, std::size_t line, std::string message, std::size_t count = 1);
};

// The timings of an entry: a scancode's one frame as encode() gives it, or the signal's durations.
std::optional<Durations> timingsOf(const Entry &entry);

// The carrier to send an entry at where a format needs one: its signal's own, else its protocol's, else
// 38000 Hz.
std::uint32_t carrierOf(const Entry &entry);

} // namespace sampler::formats
