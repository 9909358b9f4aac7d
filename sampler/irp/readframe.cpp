#include "readframe.h"

#include "walk.h"

#include <limits>

namespace sampler::irp {
namespace {

using Timings = std::span<const std::uint32_t>;

// A silence after a frame outlasts this many of its longest symbol's values, unless its extent asks less.
constexpr double gapSymbols = 4;

// Where reading stands: the value under way and how much of it the frame has explained so far.
struct Cursor
{
    std::size_t index = 0;
    double explained = 0; // of the value at `index`
    double error = 0;     // the values' relative errors so far, added up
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
    Reader(const Description &d, Timings timings, std::size_t at, double tolerance)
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
            for (const unsigned chunkShift : walk::chunkShifts(count, perSymbol, msbFirst))
                walker.symbol(bits.symbols[(sent >> chunkShift) & (bits.symbols.size() - 1)], outer);
            return;
        }
        std::uint64_t sent = 0;
        for (const unsigned chunkShift : walk::chunkShifts(count, perSymbol, msbFirst)) {
            const std::optional<std::size_t> symbol = bestSymbol(walker, bits, outer);
            if (!symbol) {
                m_cursor.failed = true;
                return;
            }
            sent |= std::uint64_t(*symbol) << chunkShift;
        }
        learn(field, width, shift, sent);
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
        for (std::size_t i = 0; i < matched; ++i) {
            if (!near(m_timings[m_at + i], std::abs(expected[first + i])))
                return std::nullopt;
        }
        const std::size_t gap = m_at + matched;
        if (gap < m_timings.size()) {
            const double within = endsInSpace ? -expected.back() - written.extentGap : 0;
            const double extent = endsInSpace ? written.extentGap : std::numeric_limits<double>::infinity();
            const double least = (within + std::min(extent, gapSymbols * longestSymbolValue())) * (1 - m_tolerance);
            if (m_timings[gap] < least)
                return std::nullopt;
        }
        return gap;
    }

private:
    bool near(double value, double expected) const
    {
        return std::abs(value - expected) <= m_tolerance * expected;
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
            if (!near(actual(), c.explained)) {
                c.failed = true;
                return;
            }
            c.error += std::abs(actual() - c.explained) / c.explained;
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
        if (c.explained * (1 - m_tolerance) > actual())
            c.failed = true;
    }

    // The symbol that explains the values ahead best: of those that fit, the one whose values lie nearest,
    // a value left partly unexplained counting as far as it falls short.
    std::optional<std::size_t> bestSymbol(walk::Walker<Reader> &walker, const BitSpec &bits, const BitSpec *outer)
    {
        const Cursor before = m_cursor;
        std::optional<std::size_t> best;
        Cursor bestCursor;
        double bestScore = 0;
        for (std::size_t symbol = 0; symbol < bits.symbols.size(); ++symbol) {
            m_cursor = before;
            walker.symbol(bits.symbols[symbol], outer);
            if (m_cursor.failed)
                continue;
            double score = m_cursor.error;
            if (m_cursor.index < m_timings.size() && m_cursor.explained < actual())
                score += (actual() - m_cursor.explained) / actual();
            if (!best || score < bestScore) {
                best = symbol;
                bestScore = score;
                bestCursor = m_cursor;
            }
        }
        m_cursor = best ? bestCursor : before;
        return best;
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

    double longestSymbolValue() const
    {
        double longest = 0;
        for (const std::vector<Item> &symbol : m_d.bitSpec.symbols) {
            for (const Item &item : symbol) {
                const Duration *duration = std::get_if<Duration>(&item.content);
                if (duration && !duration->expression)
                    longest = std::max(longest, walk::microseconds(m_d, duration->length, duration->unit));
            }
        }
        return longest;
    }

    const Description &m_d;
    Timings m_timings;
    std::size_t m_at;
    double m_tolerance;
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
                                      double tolerance)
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
    std::vector<std::pair<std::string, std::int64_t>> given;
    for (const Known &known : reader.known()) {
        const ParameterSpec &spec = *description.parameter(known.name);
        const std::uint64_t needed = maskOf(spec.most);
        if ((known.mask & needed) == needed)
            given.emplace_back(spec.name, std::int64_t(known.value));
        else if (!spec.initial && reading.saysValues)
            return std::nullopt;
        else if (!spec.initial)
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
