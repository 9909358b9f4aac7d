#include "readframe.h"

#include "walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sampler::irp {
namespace {

using Timings = std::span<const std::uint32_t>;

// A silence after a frame outlasts this many of its longest symbol's values, unless its extent asks less.
constexpr double gapSymbols = 4;
// Two symbols that explain the values ahead within this much of each other (as fractions of a value's
// length) are too close to choose between.
constexpr double clearMargin = 0.02;

// Where reading stands: the value under way and how much of it the frame has explained so far.
struct Cursor
{
    std::size_t index = 0;
    double explained = 0; // of the value at `index`
    double worst = 0;     // how far the furthest value closed in the symbol under way lay from its length
    double pulseExcess = 0; // how much longer the last pulse was than written
    bool closeUnjudged = false; // the value under way closes without counting in `worst`
    bool started = false;
    bool failed = false;
    double sinceExtent = 0;              // time since the frame's start or its last extent
    std::optional<double> pendingExtent; // the space an extent asks for, until it is known whether it ends the frame
};

// The bits read so far of one parameter.
struct Known
{
    std::string_view name;
    std::uint64_t value = 0;
    std::uint64_t mask = 0;
};

class Reader
{
public:
    Reader(const Description &d, Timings timings, std::size_t at, Tolerance tolerance)
        : m_d(d), m_timings(timings), m_at(at), m_tolerance(tolerance)
    {
        m_cursor.index = at;
        for (const ParameterSpec &spec : d.parameters)
            m_known.push_back({spec.name, 0, 0});
    }

    bool failed() const { return m_cursor.failed; }
    void startFrame() { m_cursor.sinceExtent = 0; }
    const std::vector<Known> &known() const { return m_known; }

    void duration(double signedLength)
    {
        if (m_cursor.pendingExtent) {
            // The extent's space lies inside the frame after all; the frame's time restarted at the extent.
            const double gap = *m_cursor.pendingExtent, since = m_cursor.sinceExtent;
            m_cursor.pendingExtent.reset();
            consume(-gap);
            m_cursor.sinceExtent = since;
        }
        consume(signedLength);
    }

    void extent(double length)
    {
        const double gap = length - m_cursor.sinceExtent;
        if (gap <= 0) {
            m_cursor.failed = true;
            return;
        }
        if (m_cursor.pendingExtent)
            consume(-*m_cursor.pendingExtent);
        m_cursor.pendingExtent = gap;
        m_cursor.sinceExtent = 0;
    }

    void assign(walk::Walker<Reader> &walker, const Assignment &assignment)
    {
        // What depends on parameters not read yet stays unknown; writing the frame again checks it.
        Result<std::int64_t> value = evaluate(assignment.value, walker.scope());
        if (const std::int64_t *known = std::get_if<std::int64_t>(&value))
            walker.scope().set(assignment.name, *known);
    }

    void field(walk::Walker<Reader> &walker, const Expression &field, int width, int shift, const BitSpec &bits,
               const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        const unsigned count = unsigned(width < 0 ? -width : width);
        // A constant is read as it is written: its symbols are known, and choosing could only go wrong
        // (the first symbol of a biphase frame, whose leading space hides in the silence before it).
        if (field.operands[0].kind == Expression::Kind::Number) {
            const std::uint64_t sent = bitField(std::uint64_t(field.operands[0].number), field.complement, width, shift);
            for (unsigned index = 0; index < count / perSymbol; ++index)
                walker.symbol(bits.symbols[(sent >> walk::chunkShift(index, count, perSymbol, msbFirst)) & (bits.symbols.size() - 1)], outer);
            return;
        }
        if (const std::optional<std::uint64_t> sent = readBits(walker, count, bits, outer, perSymbol, msbFirst))
            learn(field, width, shift, *sent);
    }

    // `count` bits, a symbol's worth at a time, each symbol the one that explains the values ahead best;
    // nothing, and the reading failed, where none does.
    std::optional<std::uint64_t> readBits(walk::Walker<Reader> &walker, unsigned count, const BitSpec &bits,
                                          const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        std::uint64_t sent = 0;
        for (unsigned index = 0; index < count / perSymbol; ++index) {
            const std::optional<std::size_t> symbol = bestSymbol(walker, bits, outer);
            if (!symbol) {
                m_cursor.failed = true;
                return std::nullopt;
            }
            sent |= std::uint64_t(*symbol) << walk::chunkShift(index, count, perSymbol, msbFirst);
        }
        return sent;
    }

    // Bit fields that share symbols: their symbols read as one, their bits then shared out.
    void fields(walk::Walker<Reader> &walker, std::span<const walk::FieldPart> parts, const BitSpec &bits,
                const BitSpec *outer, unsigned perSymbol, bool msbFirst)
    {
        unsigned count = 0;
        for (const walk::FieldPart &part : parts)
            count += part.count();
        const std::optional<std::uint64_t> all = readBits(walker, count, bits, outer, perSymbol, msbFirst);
        if (!all)
            return;
        std::array<std::uint64_t, 8> sent{};
        walk::split(*all, parts, msbFirst, std::span(sent.data(), parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i)
            learn(*parts[i].field, parts[i].width, parts[i].shift, sent[i]);
    }

    // Whether what follows the frame's last value is a silence; the frame's end.
    std::optional<std::size_t> finish(const Rendered &written) const
    {
        const std::vector<double> &expected = written.durations;
        std::size_t first = 0;
        while (first < expected.size() && expected[first] < 0)
            ++first;
        const bool endsInSpace = !expected.empty() && expected.back() < 0 && expected.size() > first;
        const std::size_t matched = expected.size() - first - (endsInSpace ? 1 : 0);
        if (matched == 0 || m_at + matched > m_timings.size())
            return std::nullopt;
        double pulseExcess = 0;
        for (std::size_t i = 0; i < matched; ++i) {
            const double value = m_timings[m_at + i], length = std::abs(expected[first + i]);
            if (!misfit(value, length, i % 2 == 0, pulseExcess))
                return std::nullopt;
            pulseExcess = value - length;
        }
        const std::size_t gap = m_at + matched;
        if (gap < m_timings.size()) {
            const double within = endsInSpace ? -expected.back() - written.extentGap : 0;
            const double extent = endsInSpace ? written.extentGap : std::numeric_limits<double>::infinity();
            const double least = (within + std::min(extent, gapSymbols * longestSymbolValue())) * (1 - m_tolerance.fraction);
            if (m_timings[gap] < least)
                return std::nullopt;
        }
        return gap;
    }

private:
    // Whether a symbol's pulse and space are judged by their sum.
    bool inPairs(double length) const { return m_tolerance.pairSlack > 0 && length <= longestSymbolValue(); }

    // How far `value` lies from `length`, as a fraction of the length; nothing when it lies beyond the
    // tolerance. A space judged in its pair takes back what its pulse had too much.
    std::optional<double> misfit(double value, double length, bool pulse, double pulseExcess) const
    {
        if (inPairs(length)) {
            if (pulse)
                return value >= length / 2 && value <= 2 * length ? std::optional(0.0) : std::nullopt;
            value += pulseExcess;
            if (std::abs(value - length) > m_tolerance.pairSlack)
                return std::nullopt;
        } else if (std::abs(value - length) > m_tolerance.fraction * length) {
            return std::nullopt;
        }
        return std::abs(value - length) / length;
    }

    // Whether the frame has already explained more of the value under way than it can hold.
    bool overrun(double explained) const
    {
        const bool pulse = actualIsPulse();
        if (!inPairs(explained))
            return explained * (1 - m_tolerance.fraction) > actual();
        return pulse ? explained > 2 * actual() : explained > actual() + m_cursor.pulseExcess + m_tolerance.pairSlack;
    }

    double actual() const { return m_timings[m_cursor.index]; }
    bool actualIsPulse() const { return (m_cursor.index - m_at) % 2 == 0; }

    void consume(double signedLength)
    {
        Cursor &c = m_cursor;
        const double length = std::abs(signedLength);
        if (c.failed || length == 0)
            return;
        m_cursor.sinceExtent += length;
        const bool pulse = signedLength > 0;
        if (!c.started) {
            if (!pulse)
                return; // the silence before the frame holds it
            c.started = true;
        } else if (c.index >= m_timings.size()) {
            c.failed = pulse; // the signal ended in the frame's last space
            return;
        } else if (pulse != actualIsPulse()) {
            const std::optional<double> off = misfit(actual(), c.explained, !pulse, c.pulseExcess);
            if (!off) {
                c.failed = true;
                return;
            }
            if (!c.closeUnjudged)
                c.worst = std::max(c.worst, *off);
            c.closeUnjudged = false;
            if (!pulse)
                c.pulseExcess = actual() - c.explained;
            c.explained = 0;
            if (++c.index >= m_timings.size()) {
                c.failed = pulse;
                return;
            }
        }
        if (c.index >= m_timings.size()) {
            c.failed = true;
            return;
        }
        c.explained += length;
        if (overrun(c.explained))
            c.failed = true;
    }

    // The symbol that explains the values ahead best: of those that fit, the one whose furthest value lies
    // nearest, the value left under way counting as far as it lies from what is explained of it; nothing
    // where the best is not clearly better than the next.
    std::optional<std::size_t> bestSymbol(walk::Walker<Reader> &walker, const BitSpec &bits, const BitSpec *outer)
    {
        Cursor before = m_cursor;
        // Where no symbol can add to the value under way, each closes it alike: how far that value lies
        // from its length, judged already, would otherwise hide how well each explains its own values.
        before.closeUnjudged = before.explained > 0 && before.index < m_timings.size() && noSymbolJoins(bits);
        std::optional<std::size_t> best;
        Cursor bestCursor;
        double bestScore = 0, secondScore = std::numeric_limits<double>::infinity();
        for (std::size_t symbol = 0; symbol < bits.symbols.size(); ++symbol) {
            m_cursor = before;
            m_cursor.worst = 0;
            walker.symbol(bits.symbols[symbol], outer);
            if (m_cursor.failed)
                continue;
            double score = m_cursor.worst;
            if (m_cursor.index < m_timings.size() && m_cursor.explained > 0)
                score = std::max(score, pendingMisfit(bits));
            if (!best || score < bestScore) {
                secondScore = best ? bestScore : secondScore;
                best = symbol;
                bestScore = score;
                bestCursor = m_cursor;
            } else {
                secondScore = std::min(secondScore, score);
            }
        }
        m_cursor = best ? bestCursor : before;
        m_cursor.closeUnjudged = false;
        // Symbols judged in pairs lie clearly apart already: no sum lies within the slack of two.
        if (best && m_tolerance.pairSlack == 0 && secondScore - bestScore < clearMargin)
            return std::nullopt;
        return best;
    }

    // Whether every symbol starts with a value of the other level than the one under way, which it closes.
    bool noSymbolJoins(const BitSpec &bits) const
    {
        const bool pulse = actualIsPulse();
        return std::ranges::all_of(bits.symbols, [pulse](const std::vector<Item> &symbol) {
            const Duration *first = symbol.empty() ? nullptr : std::get_if<Duration>(&symbol.front().content);
            return first && !first->expression && !first->extent && first->gap == pulse;
        });
    }

    // How far the value under way lies from what is explained of it, or from what the next symbol may
    // still add to it: a biphase code's half bits of one level join, a pulse-distance code's never do.
    double pendingMisfit(const BitSpec &bits) const
    {
        const bool pulse = actualIsPulse();
        const double under = actual() + (!pulse && inPairs(m_cursor.explained) ? m_cursor.pulseExcess : 0);
        const auto misfitOf = [under](double explained) { return std::abs(under - explained) / explained; };
        double least = misfitOf(m_cursor.explained);
        for (const std::vector<Item> &symbol : bits.symbols) {
            const Duration *first = symbol.empty() ? nullptr : std::get_if<Duration>(&symbol.front().content);
            if (first && !first->expression && !first->extent && first->gap != pulse)
                least = std::min(least, misfitOf(m_cursor.explained + walk::microseconds(m_d, first->length, first->unit)));
        }
        return least;
    }

    // What a field's bits say: a parameter's bits, or a constant that must be met.
    void learn(const Expression &field, int width, int shift, std::uint64_t sent)
    {
        const Expression &value = field.operands[0];
        const unsigned count = unsigned(width < 0 ? -width : width);
        const std::uint64_t fieldMask = count < 64 ? (std::uint64_t(1) << count) - 1 : ~std::uint64_t(0);
        if (value.kind == Expression::Kind::Number) {
            if (bitField(std::uint64_t(value.number), field.complement, width, shift) != sent)
                m_cursor.failed = true;
            return;
        }
        if (value.kind != Expression::Kind::Name)
            return;
        for (Known &known : m_known) {
            if (known.name != value.name)
                continue;
            // Back from the order sent to the parameter's own bits.
            std::uint64_t bits = width < 0 ? bitField(sent, false, width, 0) : sent;
            if (field.complement)
                bits = ~bits & fieldMask;
            const std::uint64_t mask = fieldMask << shift, placed = bits << shift;
            if ((known.mask & mask & (known.value ^ placed)) != 0) {
                m_cursor.failed = true;
                return;
            }
            known.value = (known.value & ~mask) | (placed & mask);
            known.mask |= mask;
            return;
        }
    }

    // Worked out when first asked for: most frames tried do not get that far.
    double longestSymbolValue() const
    {
        if (m_longestSymbolValue)
            return *m_longestSymbolValue;
        double longest = 0;
        for (const std::vector<Item> &symbol : m_d.bitSpec.symbols) {
            for (const Item &item : symbol) {
                const Duration *duration = std::get_if<Duration>(&item.content);
                if (duration && !duration->expression)
                    longest = std::max(longest, walk::microseconds(m_d, duration->length, duration->unit));
            }
        }
        m_longestSymbolValue = longest;
        return longest;
    }

    const Description &m_d;
    Timings m_timings;
    std::size_t m_at;
    Tolerance m_tolerance;
    mutable std::optional<double> m_longestSymbolValue;
    Cursor m_cursor;
    std::vector<Known> m_known;
};

std::uint64_t maskOf(std::uint64_t most)
{
    std::uint64_t mask = 0;
    while (mask < most)
        mask = mask << 1 | 1;
    return mask;
}

} // namespace

std::optional<FrameReading> readFrame(const Description &description, Part part, Timings durations, std::size_t at,
                                      Tolerance tolerance)
{
    if (at >= durations.size() || partIsEmpty(description, part))
        return std::nullopt;
    Reader reader(description, durations, at, tolerance);
    Scope scope;
    scope.definitions = &description.definitions;
    try {
        walk::Walker<Reader>(description, part, scope, reader).run();
    } catch (const walk::Stop &) {
        return std::nullopt;
    }
    if (reader.failed())
        return std::nullopt;

    FrameReading reading;
    reading.saysValues = partHasFields(description, part);
    Values given;
    for (const Known &known : reader.known()) {
        const ParameterSpec &spec = *description.parameter(known.name);
        const std::uint64_t needed = maskOf(spec.most);
        if ((known.mask & needed) == needed)
            given.emplace_back(spec.name, std::int64_t(known.value));
        else if (!spec.initial && reading.saysValues && known.mask != 0)
            return std::nullopt;
        else if (!spec.initial)
            // A parameter that the part does not send (Kathrein's device in its repeat frames) stands at its
            // least, to write the frame again; a check that reads it fails there unless the frame agrees.
            given.emplace_back(spec.name, std::int64_t(spec.least));
    }
    Result<Scope> values = parameterScope(description, given);
    if (std::holds_alternative<Failure>(values))
        return std::nullopt;
    reading.values = std::get<Scope>(values);
    Scope writing = reading.values;
    Result<Rendered> written = render(description, part, writing);
    if (std::holds_alternative<Failure>(written))
        return std::nullopt;
    const std::optional<std::size_t> end = reader.finish(std::get<Rendered>(written));
    if (!end)
        return std::nullopt;
    reading.end = *end;
    return reading;
}

} // namespace sampler::irp
