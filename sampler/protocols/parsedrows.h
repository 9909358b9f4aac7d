#pragma once

// The table's rows parsed, within protocols/: what encoding, decoding, describing and other tools' names
// all read.

#include "protocols.h"
#include "render.h"
#include "table.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sampler {

// A row of the table, its description parsed.
struct Protocol
{
    const ProtocolRow *row;
    irp::Description description;
    irp::Expression scancode;
    std::vector<irp::Assignment> fromScancode;
    std::string caption, fields; // the row's templates, or those laid out for it
    std::string toggle; // the parameter kept from press to press, where the protocol has one
    irp::Part first;    // the intro, or the repeat part where the intro sends nothing
    bool repeats;       // a repeat part of its own, which may differ from the first frame
    bool ends = false;  // an ending, sent when the key is let go
    bool decodes = false; // its frames read back as their parameters; a row that does not is only sent
    std::uint32_t period = 0;
    double firstPulse = 0; // microseconds: the header pulse that every frame starts with; 0 where none is fixed
    unsigned scancodeDigits = 8;
};

// Every protocol: the table's rows in order, then those added at run time. Rows are parsed as they are
// first asked for: protocols() parses them all, protocolAt and find only as far as they need, and
// protocolsParsed() holds those parsed so far, the first rows of protocols().
std::deque<Protocol> &protocols();
const Protocol *protocolAt(std::size_t index); // nothing behind the last
const std::deque<Protocol> &protocolsParsed();
const Protocol *find(std::string_view name);

// The protocols with a toggle, in the same order: the table's rows parsed alone, without the others, and
// those added at run time.
const std::deque<Protocol> &togglingProtocols();

// Whether two names of a protocol are the same, as code lines and the user's protocols take them: case and
// punctuation aside ("RCA-38" is "rca38", "Sharp{1}" "sharp1").
bool sameName(std::string_view a, std::string_view b);

// Whether the protocol goes by the name: ours, the published one or one of its other spellings.
bool isCalled(const Protocol &protocol, std::string_view name);

// The name that a code line gives the protocol: the published one where there is one, else ours.
std::string_view publishedName(const Protocol &protocol);

// The parameters that say `code` in the protocol's scancode layout, and the toggle; nothing when the code
// does not fit the protocol.
std::optional<irp::Scope> parametersOf(const Protocol &protocol, std::uint64_t code, bool toggle);

// A result's value, where the failure itself does not matter.
template <typename T>
std::optional<T> valueOf(Result<T> result)
{
    if (T *value = std::get_if<T>(&result))
        return std::move(*value);
    return std::nullopt;
}

} // namespace sampler
