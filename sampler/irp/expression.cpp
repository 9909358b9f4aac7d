/*
 * Evaluates parsed IRP expressions over a Scope, with 64-bit arithmetic that wraps. Evaluator
 * walks the tree recursively. A name is looked up first in the scope's values, then in its
 * definitions, and a definition is evaluated again each time it is read. Any case that cannot be
 * worked out throws Unworkable from deep in the recursion; only the public evaluate functions
 * catch it, turning it into an EX_DATAERR failure. bitField does the masking and bit reversal the
 * BitField kind needs, and namesIn collects the names an expression reads.
 */
#include "expression.h"

#include <algorithm>
#include <bit>

namespace sampler::irp {
namespace {

struct Unworkable
{
    std::string why;
};

// Bounds how many definitions may be under evaluation at once along one path. A cycle such as
// {A=B,B=A} passes this bound and fails, rather than recursing without end.
constexpr unsigned deepestDefinition = 32;

class Evaluator
{
public:
    explicit Evaluator(const Scope &scope) : m_scope(scope) {}

    std::int64_t value(const Expression &e)
    {
        switch (e.kind) {
        case Expression::Kind::Number:
            return e.number;
        case Expression::Kind::Name:
            return named(e.name);
        case Expression::Kind::Unary:
            // The operand goes through uint64_t so that - and ~ wrap instead of overflowing a
            // signed value.
            return unary(e.name, std::uint64_t(value(e.operands[0])));
        case Expression::Kind::Binary:
            return binary(e.name, value(e.operands[0]), value(e.operands[1]));
        case Expression::Kind::BitField: {
            const std::uint64_t of = std::uint64_t(value(e.operands[0]));
            if (e.toTheEnd) {
                // The `::shift` form has only a value and a shift, and nothing is masked: 0xF0::4
                // gives 0xF.
                const int shift = shiftOf(e.operands[1]);
                return std::int64_t((e.complement ? ~of : of) >> shift);
            }
            const std::int64_t width = value(e.operands[1]);
            // Widths are checked here because bitField relies on |width| <= 64 and does no check
            // of its own.
            if (width < -64 || width > 64)
                throw Unworkable{"a bit field of " + std::to_string(width) + " bits"};
            // Without a third operand the field starts at bit 0, as in F:8.
            const int shift = e.operands.size() > 2 ? shiftOf(e.operands[2]) : 0;
            return std::int64_t(bitField(of, e.complement, int(width), shift));
        }
        }
        return 0;
    }

private:
    int shiftOf(const Expression &e)
    {
        const std::int64_t shift = value(e);
        if (shift < 0 || shift > 63)
            throw Unworkable{"a shift of " + std::to_string(shift)};
        return int(shift);
    }

    std::int64_t named(const std::string &name)
    {
        if (const std::optional<std::int64_t> found = m_scope.find(name))
            return *found;
        // Definitions are searched only when the name has no value in the scope, so a parameter or
        // assignment hides a definition of the same name.
        if (m_scope.definitions) {
            for (const Assignment &definition : *m_scope.definitions) {
                if (definition.name != name)
                    continue;
                // m_depth is not decremented on the throw; the whole Evaluator is dropped when
                // evaluate catches.
                if (++m_depth > deepestDefinition)
                    throw Unworkable{"definitions that refer to each other: " + name};
                const std::int64_t result = value(definition.value);
                --m_depth;
                return result;
            }
        }
        throw Unworkable{"no value for " + name};
    }

    static std::int64_t unary(const std::string &op, std::uint64_t x)
    {
        // The subtraction is unsigned, so the negation of INT64_MIN comes back as INT64_MIN.
        if (op == "-")
            return std::int64_t(0 - x);
        if (op == "~")
            return std::int64_t(~x);
        if (op == "!")
            return x == 0;
        // Any other operator is taken as "#", the count of set bits: #7 is 3.
        return std::popcount(x); // "#"
    }

    static std::int64_t binary(const std::string &op, std::int64_t a, std::int64_t b)
    {
        const std::uint64_t ua = std::uint64_t(a), ub = std::uint64_t(b);
        // Cases are chosen by the first character; the full string then separates "<<" from "<="
        // and "<". Among the parser's binary operators, '=' can only be "==" and '!' only "!=".
        switch (op[0]) {
        case '+':
            return std::int64_t(ua + ub);
        case '-':
            return std::int64_t(ua - ub);
        case '*':
            return op == "**" ? power(a, b) : std::int64_t(ua * ub);
        case '/':
        case '%':
            if (b == 0)
                throw Unworkable{"a division by 0"};
            // INT64_MIN / -1 would overflow. The quotient wraps back to INT64_MIN and the
            // remainder is 0.
            if (a == INT64_MIN && b == -1)
                return op == "/" ? a : 0;
            return op == "/" ? a / b : a % b;
        case '<':
            if (op == "<<")
                return b < 0 || b > 63 ? throw Unworkable{"a shift of " + std::to_string(b)} : std::int64_t(ua << b);
            return op == "<=" ? a <= b : a < b;
        case '>':
            if (op == ">>")
                return b < 0 || b > 63 ? throw Unworkable{"a shift of " + std::to_string(b)} : a >> b;
            return op == ">=" ? a >= b : a > b;
        case '=':
            return a == b;
        case '!':
            return a != b;
        case '&':
            return op == "&&" ? (a != 0 && b != 0) : std::int64_t(ua & ub);
        case '|':
            return op == "||" ? (a != 0 || b != 0) : std::int64_t(ua | ub);
        case '^':
            return std::int64_t(ua ^ ub);
        }
        throw Unworkable{"an operator " + op};
    }

    // Squaring with wrap-around. For 3**5: e=5 sets result to 3 and factor to 9; e=2 makes factor
    // 81; e=1 gives a result of 243. x**0 is 1, 0**0 included.
    static std::int64_t power(std::int64_t base, std::int64_t exponent)
    {
        if (exponent < 0)
            throw Unworkable{"a negative power"};
        std::uint64_t result = 1, factor = std::uint64_t(base);
        for (std::uint64_t e = std::uint64_t(exponent); e; e >>= 1, factor *= factor) {
            if (e & 1)
                result *= factor;
        }
        return std::int64_t(result);
    }

    const Scope &m_scope;
    unsigned m_depth = 0;
};

} // namespace

std::optional<std::int64_t> Scope::find(std::string_view name) const
{
    for (const auto &[known, value] : values) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

void Scope::set(std::string_view name, std::int64_t value)
{
    // Replaces the value of a name already present, else appends; find returns the first match.
    for (auto &[known, old] : values) {
        if (known == name) {
            old = value;
            return;
        }
    }
    values.emplace_back(name, value);
}

Result<std::int64_t> evaluate(const Expression &expression, const Scope &scope)
{
    try {
        return Evaluator(scope).value(expression);
    } catch (const Unworkable &unworkable) {
        return Failure{EX_DATAERR, unworkable.why};
    }
}

Result<Values> evaluate(const std::vector<Assignment> &assignments, const Scope &scope)
{
    Values values;
    // Every assignment is evaluated against the same scope, unchanged. A later assignment does not
    // see an earlier one, so "D=1,E=D" fails unless D already has a value.
    for (const Assignment &assignment : assignments) {
        Result<std::int64_t> value = evaluate(assignment.value, scope);
        if (Failure *failure = std::get_if<Failure>(&value))
            return std::move(*failure);
        values.emplace_back(assignment.name, std::get<std::int64_t>(value));
    }
    return values;
}

std::uint64_t bitField(std::uint64_t value, bool complement, int width, int shift)
{
    const unsigned count = unsigned(width < 0 ? -width : width);
    // Complementing happens before the shift and the mask, so bits above the value's width come in
    // as ones: a complemented field of 0 with width 4 gives 15.
    std::uint64_t bits = (complement ? ~value : value) >> shift;
    // A shift by 64 is undefined, so a 64-bit field is kept unmasked.
    if (count < 64)
        bits &= (std::uint64_t(1) << count) - 1;
    if (width >= 0)
        return bits;
    std::uint64_t reversed = 0;
    // Bit i moves to count-1-i; with width -4, 0b0011 becomes 0b1100.
    for (unsigned i = 0; i < count; ++i)
        reversed |= ((bits >> i) & 1) << (count - 1 - i);
    return reversed;
}

void namesIn(const Expression &expression, std::vector<std::string_view> &into)
{
    // Each name is added once, in order of first appearance, depth first.
    if (expression.kind == Expression::Kind::Name
        && std::find(into.begin(), into.end(), expression.name) == into.end())
        into.push_back(expression.name);
    for (const Expression &operand : expression.operands)
        namesIn(operand, into);
}

} // namespace sampler::irp
