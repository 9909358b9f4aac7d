/*
 * Writes a part of a description out as signed microsecond durations, pulses positive and spaces
 * negative, with `Writer` as the callback that `walk::Walker` calls as it walks the part. Adjacent
 * durations of one sign merge into a single value. An extent pads the frame with a space up to its
 * length, counted from the frame's start or its last extent. Where stretches are asked for,
 * `Writer` also marks the spans of the output: the run before a frame's first bit field as header,
 * each outermost field or group of fields by what it says, and the run after its last field as
 * trailer. `parameterScope` builds the scope that `render` writes from, checking given values
 * against their ranges and filling the rest from their initial expressions.
 */
#include "render.h"

#include "walk.h"

#include <optional>

namespace sampler::irp {
namespace {

struct Writer;

// What a bit field says, for a stretch's label.
std::string fieldLabel(walk::Walker<Writer> &walker, const Expression &field);

struct Writer
{
    Rendered rendered;
    // Time since the frame's start or its last extent, from which an extent works out the space it
    // still needs.
    double sinceExtent = 0;
    bool withStretches = false;
    double at = 0;        // microseconds from the part's start
    int fieldDepth = 0;   // bit fields under way: a symbol may send fields of the bit coding around it
    bool fieldSeen = false; // in the frame under way
    std::optional<double> plainBegin; // the run of durations outside bit fields under way, from its first pulse
    // Where the last pulse of the plain run ended, so that a trailer stops before the space that
    // follows it.
    double plainPulseEnd = 0;

    void startFrame()
    {
        sinceExtent = 0;
        // Passing false makes a run left behind the previous frame's last field into that frame's
        // trailer.
        closePlainRun(false);
        fieldSeen = false;
    }
    // Writing reports trouble by throwing `walk::Stop`, which `render` turns into a `Failure`.
    static bool failed() { return false; }

    // The run of durations outside bit fields ends, at a bit field or at the frame's end: before the
    // frame's first field it is the header, behind its last the trailer up to its last pulse.
    void closePlainRun(bool atField)
    {
        // A run that reaches the frame's first field is its header; a run in a frame with no field
        // at all gives no stretch.
        if (plainBegin && atField && !fieldSeen)
            rendered.stretches.push_back({*plainBegin, at, "header"});
        else if (plainBegin && !atField && fieldSeen)
            rendered.stretches.push_back({*plainBegin, plainPulseEnd, "trailer"});
        plainBegin.reset();
    }

    void duration(double signedLength)
    {
        std::vector<double> &out = rendered.durations;
        if (signedLength == 0)
            return;
        // Only pulses open or stretch a plain run, so a run always begins at a pulse.
        if (withStretches && fieldDepth == 0 && signedLength > 0) {
            plainBegin = plainBegin.value_or(at);
            plainPulseEnd = at + signedLength;
        }
        at += std::abs(signedLength);
        // A space after a space adds to it: a -500 space followed by a -1500 extent gap becomes
        // one -2000 value.
        if (!out.empty() && (out.back() < 0) == (signedLength < 0))
            out.back() += signedLength;
        else
            out.push_back(signedLength);
        sinceExtent += std::abs(signedLength);
        // Cleared on every duration and set by `extent` just after its own call here, so it is
        // nonzero only when the part so far ends in an extent's space.
        rendered.extentGap = 0;
    }

    void extent(double length)
    {
        // For example, an extent of 108000 after 67500 us of frame adds a 40500 us space.
        const double gap = length - sinceExtent;
        if (gap <= 0)
            throw walk::Stop{"an extent of " + std::to_string(length) + " us, shorter than its frame"};
        duration(-gap);
        rendered.extentGap = gap;
        sinceExtent = 0;
    }

    void assign(walk::Walker<Writer> &walker, const Assignment &assignment)
    {
        walker.scope().set(assignment.name, walker.value(assignment.value));
    }

    void field(walk::Walker<Writer> &walker, const Expression &field, int width, int shift, const BitSpec &bits,
               const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        const std::uint64_t value = std::uint64_t(walker.value(field.operands[0]));
        const std::uint64_t sent = bitField(value, field.complement, width, shift);
        const unsigned count = unsigned(width < 0 ? -width : width);
        // Taken before the symbols go out, so the field's stretch begins at its first symbol.
        const double begin = enterField();
        symbols(walker, sent, count, bits, outer, perSymbol, msbFirst);
        // The label is built only when a stretch is recorded.
        leaveField(begin, [&] { return fieldLabel(walker, field); });
    }

    void fields(walk::Walker<Writer> &walker, std::span<const walk::FieldPart> parts, const BitSpec &bits,
                const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        std::array<std::uint64_t, 8> sent{};
        unsigned count = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::uint64_t value = std::uint64_t(walker.value(parts[i].field->operands[0]));
            sent[i] = bitField(value, parts[i].field->complement, parts[i].width, parts[i].shift);
            count += parts[i].count();
        }
        const double begin = enterField();
        symbols(walker, walk::joined(std::span(sent.data(), parts.size()), parts, msbFirst), count, bits, outer,
                perSymbol, msbFirst);
        // Their bits go out mixed in the same symbols: one stretch says them all.
        leaveField(begin, [&] {
            std::string label;
            for (const walk::FieldPart &part : parts)
                label += (label.empty() ? "" : " ") + fieldLabel(walker, *part.field);
            return label;
        });
    }

    void finish() { closePlainRun(false); }

private:
    double enterField()
    {
        // Only the outermost field ends the plain run; a field sent inside a symbol of another
        // field falls within that field's stretch.
        if (withStretches && fieldDepth == 0) {
            closePlainRun(true);
            fieldSeen = true;
        }
        ++fieldDepth;
        return at;
    }

    template <typename Label>
    void leaveField(double begin, Label label)
    {
        if (--fieldDepth == 0 && withStretches)
            rendered.stretches.push_back({begin, at, label()});
    }

    static void symbols(walk::Walker<Writer> &walker, std::uint64_t sent, unsigned count, const BitSpec &bits,
                        const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        for (unsigned index = 0; index < count / perSymbol; ++index) {
            // Masking with the symbol count less one takes the chunk's low bits as the symbol's
            // index, so the count must be a power of two.
            const std::size_t symbol = (sent >> walk::chunkShift(index, count, perSymbol, msbFirst)) & (bits.symbols.size() - 1);
            walker.symbol(bits.symbols[symbol], outer);
        }
    }
};

std::string fieldLabel(walk::Walker<Writer> &walker, const Expression &field)
{
    const Expression &value = field.operands[0];
    if (value.kind == Expression::Kind::Number)
        return std::to_string(value.number);
    if (value.kind == Expression::Kind::Name)
        return field.complement ? "~" + value.name : value.name + "=" + std::to_string(walker.value(value));
    return "check"; // an expression of other fields, which the frame checks itself by
}

// Looks for a bit field anywhere in the items, including inside streams and every part of a
// variation.
bool hasFields(const Item *begin, const Item *end)
{
    for (const Item *item = begin; item != end; ++item) {
        if (std::holds_alternative<Expression>(item->content))
            return true;
        const Stream *stream = std::get_if<Stream>(&item->content);
        if (stream && hasFields(stream->items.data(), stream->items.data() + stream->items.size()))
            return true;
        if (const Variation *variation = std::get_if<Variation>(&item->content)) {
            for (const std::vector<Item> &part : variation->parts) {
                if (hasFields(part.data(), part.data() + part.size()))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

Result<Scope> parameterScope(const Description &description, const Values &given)
{
    Scope scope;
    scope.definitions = &description.definitions;
    for (const auto &[name, value] : given) {
        const ParameterSpec *spec = description.parameter(name);
        if (!spec)
            return Failure{EX_DATAERR, "no parameter " + name};
        // The sign is checked before the cast, where a negative value would otherwise wrap past
        // `most`.
        if (value < 0 || std::uint64_t(value) < spec->least || std::uint64_t(value) > spec->most)
            return Failure{EX_DATAERR, name + "=" + std::to_string(value) + " is out of its range "
                                           + std::to_string(spec->least) + ".." + std::to_string(spec->most)};
        scope.set(name, value);
    }
    // Parameters not given take their initial expressions in declaration order, each evaluated in
    // the scope built so far, so an initial may read given values or earlier parameters.
    for (const ParameterSpec &spec : description.parameters) {
        if (scope.find(spec.name))
            continue;
        if (!spec.initial)
            return Failure{EX_DATAERR, "no value for parameter " + spec.name};
        Result<std::int64_t> initial = evaluate(*spec.initial, scope);
        if (const Failure *failure = std::get_if<Failure>(&initial))
            return *failure;
        scope.set(spec.name, std::get<std::int64_t>(initial));
    }
    return scope;
}

// Assignments in the part write into `scope`, which the caller sees afterwards.
Result<Rendered> render(const Description &description, Part part, Scope &scope, bool withStretches)
{
    Writer writer;
    writer.withStretches = withStretches;
    try {
        walk::Walker<Writer>(description, part, scope, writer).run();
        // Called after the walk, since no later `startFrame` closes the last frame's trailer.
        writer.finish();
    } catch (const walk::Stop &stop) {
        return Failure{EX_DATAERR, stop.why};
    }
    return writer.rendered;
}

bool partIsEmpty(const Description &description, Part part)
{
    for (const walk::Slice &slice : walk::slicesOf(description, part)) {
        // A slice repeated zero times, or holding no items, sends nothing.
        if (slice.times > 0 && slice.begin != slice.end)
            return false;
    }
    return true;
}

bool partHasFields(const Description &description, Part part)
{
    for (const walk::Slice &slice : walk::slicesOf(description, part)) {
        if (slice.times > 0 && hasFields(slice.begin, slice.end))
            return true;
    }
    return false;
}

} // namespace sampler::irp
