#pragma once

// irp/: protocols written in IRP notation, the IR world's one-line description of a protocol: its carrier
// and unit, its bit coding, its fields and checks, its repeat part, its parameters. One parser reads the
// notation; render.h writes a description's frames for given parameters, readframe.h reads them back.

#include "failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampler::irp {

// An integer expression: numbers, names, the operators of C (but ?:) with ** for powers and # for a bit
// count, and bit fields: `F:8` (the low 8 bits), `F:6:2` (6 bits from bit 2), `~F:8` (of the complement),
// `F:-6` (6 bits in reverse order), `F::2` (all bits from bit 2).
struct Expression
{
    enum class Kind { Number, Name, Unary, Binary, BitField };
    Kind kind = Kind::Number;
    std::int64_t number = 0;
    std::string name;                 // a Name's; a Unary's or Binary's operator
    bool complement = false;          // a BitField of the complement
    bool toTheEnd = false;            // a BitField `::shift`
    std::vector<Expression> operands; // Unary: 1; Binary: 2; BitField: value, width (none with ::), shift
};

struct Item;

// A pulse (flash) or space (gap) of `length` in the unit of `unit`: ' ' the description's unit, 'u'
// microseconds, 'm' milliseconds, 'p' periods of the carrier. An extent (`^108m`) is the space that makes
// the frame, from its start or the last extent, that long.
struct Duration
{
    double length = 0;                     // a number's
    std::optional<Expression> expression; // or a name's or an expression's in parentheses
    char unit = ' ';
    bool gap = false;
    bool extent = false;
};

// How many times a stream is sent: once; `3`; `*` (no times or more); `+` (once or more); `3+`.
struct Repetition
{
    unsigned least = 1;
    bool endless = false;
};

// The symbols that bits are sent as: two for one bit each, four for two, and so on.
struct BitSpec
{
    std::vector<std::vector<Item>> symbols;
};

// `(items)` with its repetition; with its own bit spec where one stands before it (`<-2,2|2,-2>(T:1)`).
struct Stream
{
    std::vector<Item> items;
    Repetition repetition;
    std::optional<BitSpec> bitSpec;
};

struct Assignment
{
    std::string name;
    Expression value;
};

// `[intro][repeat][ending]`: which items stand in each part of a press; a part left out sends none.
struct Variation
{
    std::vector<std::vector<Item>> parts;
};

struct Item
{
    std::variant<Duration, Expression, Stream, Assignment, Variation> content; // Expression: a bit field
};

// `D:0..255`, `S:0..255=255-D`; `T@:0..1=0` is kept from one press to the next, as a toggle.
struct ParameterSpec
{
    std::string name;
    bool memory = false;
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    std::optional<Expression> initial;
};

struct Description
{
    double carrier = 38000; // Hz; 0 for none
    double unit = 1;        // microseconds
    bool msbFirst = false;
    std::optional<double> dutyCycle; // a fraction
    BitSpec bitSpec;
    Stream stream;
    std::vector<Assignment> definitions;
    std::vector<ParameterSpec> parameters;

    const ParameterSpec *parameter(std::string_view name) const;
};

// The description in `text`; a failure (EX_DATAERR) says "column N: what", N counted from 1 on the line
// where the text starts, or "line L, column N" where the text runs over lines.
Result<Description> parse(std::string_view text);

// One expression alone, and assignments apart by commas ("D=C:8:8,F=C:8"), refused as parse refuses.
Result<Expression> parseExpression(std::string_view text);
Result<std::vector<Assignment>> parseAssignments(std::string_view text);

} // namespace sampler::irp
