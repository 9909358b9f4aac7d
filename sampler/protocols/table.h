#pragma once

// The protocols the sampler knows: one row each, its frames described in IRP notation.

#include "failure.h"

#include <span>
#include <string_view>

namespace sampler {

// One protocol. Rows are tried in order when a signal is read: where a frame reads as two protocols,
// the one above wins (NEC with its address check before NEC extended before NEC 32-bit; RC-6, whose
// mode bits and trailer are fixed, before Sony, whose header is much like RC-6's leader; Sony before
// RC-5, which has no header at all; RC-5X, whose first 8 bits read as RC-5's, before RC-5).
//
// Where Linux has no scancode layout for a protocol, `scancode` and `fromScancode` may stay empty: the
// scancode then holds the parameters in their order, the first in the highest bits, each as wide as its
// range. An empty `caption` is the published name's first letters and the last parameter; an empty
// `fields` the code as published ("Mitsubishi D=35 F=12").
struct ProtocolRow
{
    std::string_view name = {};         // ours, Linux's where Linux has the protocol
    // The name that the published protocol list and the code collections give the protocol, whose
    // parameters are the row's by name and meaning (a parameter that the row leaves out takes its
    // published default); other spellings that the collections use, separated by blanks.
    std::string_view published = {};
    std::string_view aliases = {};
    std::string_view irp = {};          // the description; a parameter kept from press to press is the toggle
    std::string_view scancode = {};     // Linux's scancode layout (or ours) from the parameters
    std::string_view fromScancode = {}; // the parameters from `scancode`
    std::string_view caption = {};      // a button's caption: words, and {expression;digits} in hexadecimal
    std::string_view fields = {};       // the description of a code, as the caption
    // How far a value read may lie from its length, as a fraction of it.
    double tolerance = 0.25;
    // Where the symbols lie a small step apart: a pulse and its space are judged by their sum, within this
    // many microseconds, and the pulse alone loosely; 0 where each value is judged alone.
    double pairSlack = 0;
};

// A protocol as another tool's format writes it: the format's own name for it and its fields (Flipper's
// address and command, a Pronto short form's data words w0, w1, w2), turned into the row's parameters and
// back. `fits` is an expression of the fields that holds where the form covers them; a format's names are
// tried in the table's order.
struct ForeignForm
{
    std::string_view format;         // "flipper", "pronto"
    std::string_view name;           // the format's name for the protocol: "NECext", "900A"
    std::string_view protocol;       // our row
    std::string_view fits;
    std::string_view toParameters;   // "D=address:8,S=address:8:8,F=command:8"
    std::string_view fromParameters; // "address=D|S<<8,command=F|(~F&255)<<8"
};

std::span<const ForeignForm> foreignForms();

// The sampler's own rows.
std::span<const ProtocolRow> protocolRows();

// Adds a row behind all others, as the user's own protocols are; the row's text must last as long as the
// program. A failure (EX_DATAERR) names a protocol that is known already or cannot be written.
Result<void> addProtocolRow(const ProtocolRow &row);

} // namespace sampler
