#pragma once

#include "expression.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sampler::irp {

// A press sends its intro once, its repeat part while the key is held, then its ending.
enum class Part { Intro, Repeat, Ending };

// A stretch of a part as sent, in microseconds from the part's start: the header before a frame's first
// bit field, a bit field with what it says ("D=4", "~F", a constant's value), the trailer behind the last.
struct Stretch
{
    double begin = 0;
    double end = 0;
    std::string label = {};
};

// One part as sent: microseconds, pulses positive and spaces negative, neighbours of one kind joined.
struct Rendered
{
    std::vector<double> durations;
    double extentGap = 0; // the part of a trailing space that an extent added
    std::vector<Stretch> stretches = {}; // only where asked for: reading frames has no use for them
};

// The parameters as given, each checked against its range, and those not given at their defaults; a
// failure (EX_DATAERR) names a missing parameter, an unknown one or one out of range.
Result<Scope> parameterScope(const Description &description, const Values &given);

// The part's durations with the parameters of `scope`, whose assignments it keeps (a toggle flipped).
// A failure (EX_DATAERR) names what cannot be worked out, or an extent shorter than its frame. With
// `withStretches`, the rendering also says where the header, each bit field and the trailer lie.
Result<Rendered> render(const Description &description, Part part, Scope &scope, bool withStretches = false);

// Whether the part sends anything at all, and whether any of it says a parameter's value (a repeat code
// of NEC says none).
bool partIsEmpty(const Description &description, Part part);
bool partHasFields(const Description &description, Part part);

} // namespace sampler::irp
