#pragma once

// How a part of a press runs through a description's items, for writing frames and for reading them alike:
// the sink decides what a duration and a bit field do.

#include "render.h"

#include <array>
#include <bit>
#include <cmath>
#include <span>

namespace sampler::irp::walk {

// One bit field, its width and shift worked out.
struct FieldPart
{
    const Expression *field = nullptr;
    int width = 0; // negative: the bits in reverse order
    int shift = 0;

    unsigned count() const { return unsigned(width < 0 ? -width : width); }
};

struct Slice
{
    const Item *begin = nullptr;
    const Item *end = nullptr;
    unsigned times = 0;
};

// At most two slices, without an allocation: frames are read at every place of a signal.
struct Slices
{
    std::array<Slice, 2> slices;
    std::size_t count = 0;

    Slices() = default;
    Slices(std::initializer_list<Slice> given) : count(given.size())
    {
        std::copy(given.begin(), given.end(), slices.begin());
    }
    const Slice *begin() const { return slices.data(); }
    const Slice *end() const { return slices.data() + count; }
};

// The items that the part sends, in order: of `(A)*` or `(A)+`, A in each part; of `(X,(R)*,Y)`, X (and
// R once where R is sent at least once) in the intro, R in the repeat part, Y in the ending.
inline Slices slicesOf(const Description &d, Part part)
{
    const std::vector<Item> &items = d.stream.items;
    const Item *first = items.data(), *last = items.data() + items.size();
    const Repetition whole = d.stream.repetition;
    if (whole.endless) {
        if (part == Part::Intro)
            return {{first, last, whole.least}};
        return {{first, last, 1}};
    }
    for (const Item &item : items) {
        const Stream *inner = std::get_if<Stream>(&item.content);
        if (!inner || !inner->repetition.endless || inner->bitSpec)
            continue;
        const Item *innerFirst = inner->items.data(), *innerLast = innerFirst + inner->items.size();
        if (part == Part::Intro)
            return {{first, &item, whole.least}, {innerFirst, innerLast, inner->repetition.least}};
        if (part == Part::Repeat)
            return {{innerFirst, innerLast, 1}};
        return {{&item + 1, last, 1}};
    }
    if (part == Part::Intro)
        return {{first, last, whole.least}};
    return {};
}

inline double microseconds(const Description &d, double length, char unit)
{
    switch (unit) {
    case 'u':
        return length;
    case 'm':
        return length * 1000;
    case 'p':
        return d.carrier > 0 ? length * 1e6 / d.carrier : 0;
    default:
        return length * d.unit;
    }
}

// Why a walk stopped: a frame that does not read, or a description that cannot be worked out.
struct Stop
{
    std::string why;
};

// A description may repeat streams inside each other without end in sight: a walk stops after this many
// items, far beyond any real frame.
constexpr std::size_t mostSteps = 1'000'000;

template <typename Sink>
class Walker
{
public:
    Walker(const Description &d, Part part, Scope &scope, Sink &sink) : m_d(d), m_part(part), m_scope(scope), m_sink(sink)
    {
    }

    void run()
    {
        for (const Slice &slice : slicesOf(m_d, m_part)) {
            for (unsigned time = 0; time < slice.times && !m_sink.failed(); ++time) {
                m_sink.startFrame();
                items(slice.begin, slice.end, &m_d.bitSpec, nullptr);
            }
        }
    }

    // A symbol's items, which run under the bit spec around the one that the symbol belongs to.
    // A symbol of the description's own bit spec has no bit spec around it to send bit fields with.
    void symbol(const std::vector<Item> &symbol, const BitSpec *outer)
    {
        items(symbol.data(), symbol.data() + symbol.size(), outer, nullptr);
    }

    std::int64_t value(const Expression &e)
    {
        if (e.kind == Expression::Kind::Number)
            return e.number;
        Result<std::int64_t> result = evaluate(e, m_scope);
        if (const Failure *failure = std::get_if<Failure>(&result))
            throw Stop{failure->message};
        return std::get<std::int64_t>(result);
    }

    Scope &scope() { return m_scope; }

private:
    void items(const Item *begin, const Item *end, const BitSpec *bits, const BitSpec *outer)
    {
        for (const Item *item = begin; item != end && !m_sink.failed(); ++item) {
            if (++m_steps > mostSteps)
                throw Stop{"a frame of more than " + std::to_string(mostSteps) + " items"};
            if (const Duration *duration = std::get_if<Duration>(&item->content)) {
                const double length = duration->expression ? double(value(*duration->expression)) : duration->length;
                const double us = microseconds(m_d, length, duration->unit);
                if (!(us >= 0) || us > 1e9)
                    throw Stop{"a duration of " + std::to_string(us) + " us"};
                if (duration->extent)
                    m_sink.extent(us);
                else
                    m_sink.duration(duration->gap ? -us : us);
            } else if (std::holds_alternative<Expression>(item->content)) {
                item = bitFields(item, end, bits, outer);
            } else if (const Stream *stream = std::get_if<Stream>(&item->content)) {
                const BitSpec *inner = stream->bitSpec ? &*stream->bitSpec : bits;
                const BitSpec *around = stream->bitSpec ? bits : outer;
                for (unsigned time = 0; time < stream->repetition.least; ++time)
                    items(stream->items.data(), stream->items.data() + stream->items.size(), inner, around);
            } else if (const Assignment *assignment = std::get_if<Assignment>(&item->content)) {
                m_sink.assign(*this, *assignment);
            } else if (const Variation *variation = std::get_if<Variation>(&item->content)) {
                const std::size_t index = std::size_t(m_part);
                if (index < variation->parts.size()) {
                    const std::vector<Item> &chosen = variation->parts[index];
                    items(chosen.data(), chosen.data() + chosen.size(), bits, outer);
                }
            }
        }
    }

    FieldPart partOf(const Expression &field)
    {
        if (field.toTheEnd)
            throw Stop{"a bit field without a width in a stream"};
        const std::int64_t width = value(field.operands[1]);
        const std::int64_t shift = field.operands.size() > 2 ? value(field.operands[2]) : 0;
        if (width < -64 || width > 64 || shift < 0 || shift > 63)
            throw Stop{"a bit field of " + std::to_string(width) + " bits from bit " + std::to_string(shift)};
        return {&field, int(width), int(shift)};
    }

    // The bit field at `first`, or, where its bits do not fill whole symbols (Nokia32's T:1 beside X:7),
    // it and the fields behind it up to a whole symbol: their bits go out one after another, as one field.
    // The last item taken.
    const Item *bitFields(const Item *first, const Item *end, const BitSpec *spec, const BitSpec *outer)
    {
        if (!spec)
            throw Stop{"a bit field in a symbol of the description's own bit spec"};
        const BitSpec &bits = *spec;
        const unsigned perSymbol = unsigned(std::countr_zero(bits.symbols.size()));
        std::array<FieldPart, 8> parts;
        std::size_t count = 0;
        unsigned total = 0;
        const Item *item = first;
        for (;; ++item) {
            const Expression *field = item == end ? nullptr : std::get_if<Expression>(&item->content);
            if (!field || count == parts.size() || total > 64)
                throw Stop{"a bit field of " + std::to_string(total) + " bits in symbols of " + std::to_string(perSymbol)};
            parts[count] = partOf(*field);
            total += parts[count++].count();
            if (total % perSymbol == 0)
                break;
        }
        if (total > 64)
            throw Stop{"bit fields of " + std::to_string(total) + " bits that fill no symbol alone"};
        if (count == 1)
            m_sink.field(*this, *parts[0].field, parts[0].width, parts[0].shift, bits, outer, perSymbol, m_d.msbFirst);
        else
            m_sink.fields(*this, std::span<const FieldPart>(parts.data(), count), bits, outer, perSymbol, m_d.msbFirst);
        return item;
    }

    const Description &m_d;
    Part m_part;
    Scope &m_scope;
    Sink &m_sink;
    std::size_t m_steps = 0;
};

// Bit fields that share symbols, joined in the order sent: with the most significant bit first, each
// behind the ones before it; else each above them.
inline std::uint64_t joined(std::span<const std::uint64_t> sent, std::span<const FieldPart> parts, bool msbFirst)
{
    std::uint64_t all = 0;
    unsigned offset = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const unsigned count = parts[i].count();
        if (msbFirst)
            all = (count < 64 ? all << count : 0) | sent[i];
        else
            all |= offset < 64 ? sent[i] << offset : 0;
        offset += count;
    }
    return all;
}

// Each field's bits, as sent, of bit fields joined.
inline void split(std::uint64_t all, std::span<const FieldPart> parts, bool msbFirst, std::span<std::uint64_t> sent)
{
    for (std::size_t n = 0; n < parts.size(); ++n) {
        const std::size_t i = msbFirst ? parts.size() - 1 - n : n;
        const unsigned count = parts[i].count();
        const std::uint64_t mask = count < 64 ? (std::uint64_t(1) << count) - 1 : ~std::uint64_t(0);
        sent[i] = all & mask;
        all = count < 64 ? all >> count : 0;
    }
}

// Where the `index`th symbol of a field of `count` bits takes its bits from, `perSymbol` at a time.
inline unsigned chunkShift(unsigned index, unsigned count, unsigned perSymbol, bool msbFirst)
{
    return perSymbol * (msbFirst ? count / perSymbol - 1 - index : index);
}

} // namespace sampler::irp::walk
