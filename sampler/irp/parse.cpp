#include "description.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace sampler::irp {
namespace {

// Where reading stopped, and why; caught once, at the top.
struct Refusal
{
    // A byte offset into the whole text, from 0; `position` turns it into a line and a column.
    std::size_t at;
    std::string why;
};

// Bounds the recursion, so deeply nested input is refused rather than recursing without limit.
constexpr std::size_t deepest = 64; // streams and parentheses inside each other

class Parser
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Parts must come in this order: general spec, bit spec, stream, any number of definition
    // blocks, at most one parameter block. Anything left over is refused.
    Description protocol()
    {
        Description description;
        generalSpec(description);
        description.bitSpec = bitSpec();
        if (peek() != '(')
            refuse("a stream \"(...)\" after the bit spec");
        description.stream = stream();
        while (peek() == '{')
            definitions(description.definitions);
        if (peek() == '[')
            parameterSpecs(description.parameters);
        if (peek() != '\0')
            refuse("the end of the description");
        return description;
    }

    Expression wholeExpression()
    {
        Expression e = expression();
        if (peek() != '\0')
            refuse("the end of the expression");
        return e;
    }

    std::vector<Assignment> wholeAssignments()
    {
        std::vector<Assignment> assignments;
        // At least one assignment is required, and each needs a name and "=".
        do {
            std::string assigned = name();
            expect("=");
            assignments.push_back({std::move(assigned), expression()});
        } while (take(","));
        if (peek() != '\0')
            refuse("the end of the assignments");
        return assignments;
    }

private:
    [[noreturn]] void refuse(const std::string &expected) const
    {
        throw Refusal{m_at, "expected " + expected};
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            if (std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else if (m_text.substr(m_at, 2) == "/*") {
                const std::size_t end = m_text.find("*/", m_at + 2);
                if (end == std::string_view::npos)
                    throw Refusal{m_at, "a comment that does not end"};
                m_at = end + 2;
            } else {
                return;
            }
        }
    }

    char peek()
    {
        skipBlanks();
        return m_at < m_text.size() ? m_text[m_at] : '\0';
    }

    // The character right after the current one, blanks not skipped.
    char next() const { return m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0'; }

    bool take(std::string_view token)
    {
        skipBlanks();
        if (m_text.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }

    void expect(std::string_view token)
    {
        if (!take(token))
            refuse('"' + std::string(token) + '"');
    }

    // Whether the parentheses that open here hold a comma of their own, outside any nested in them: then
    // they cannot hold an expression, which has no comma.
    bool commaInside()
    {
        const std::size_t start = m_at;
        bool comma = false;
        try {
            for (int open = 0; m_at < m_text.size(); ++m_at) {
                skipBlanks();
                const char c = m_at < m_text.size() ? m_text[m_at] : '\0';
                if (c == '(')
                    ++open;
                else if ((c == ')' && --open == 0) || c == '\0')
                    break;
                else if (c == ',' && open == 1) {
                    comma = true;
                    break;
                }
            }
        } catch (const Refusal &) {
            // A comment that does not end: the parse says so where it comes to it.
        }
        // The position is always restored, so this only looks ahead.
        m_at = start;
        return comma;
    }

    static bool startsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool inName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string name()
    {
        if (!startsName(peek()))
            refuse("a name");
        const std::size_t start = m_at;
        while (m_at < m_text.size() && inName(m_text[m_at]))
            ++m_at;
        return std::string(m_text.substr(start, m_at - start));
    }

    // A whole number: decimal, or hexadecimal with 0x, or binary with 0b.
    std::uint64_t integer()
    {
        skipBlanks();
        int base = 10;
        // The prefix is skipped before from_chars, so "0x1F" gives 31. "0x" with no digits after
        // it ends at start and is refused as not a number.
        if (m_text.substr(m_at, 2) == "0x" || m_text.substr(m_at, 2) == "0X")
            base = 16;
        else if (m_text.substr(m_at, 2) == "0b" || m_text.substr(m_at, 2) == "0B")
            base = 2;
        const std::size_t start = m_at + (base == 10 ? 0 : 2);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(m_text.data() + start, m_text.data() + m_text.size(), value, base);
        // Refused at the start of the number, not at the point where reading stopped.
        if (error == std::errc::result_out_of_range)
            throw Refusal{m_at, "a number wider than 64 bits"};
        if (error != std::errc() || end == m_text.data() + start)
            refuse("a number");
        m_at = std::size_t(end - m_text.data());
        return value;
    }

    // A number that may have a fraction, as durations, carriers and units have.
    double decimal()
    {
        skipBlanks();
        double value = 0;
        // chars_format::fixed reads no exponent: "1e3" stops after the "1".
        const auto [end, error] = std::from_chars(m_text.data() + m_at, m_text.data() + m_text.size(), value,
                                                  std::chars_format::fixed);
        if (error != std::errc() || !std::isfinite(value))
            refuse("a number");
        m_at = std::size_t(end - m_text.data());
        return value;
    }

    bool atDigit() { return std::isdigit(static_cast<unsigned char>(peek())); }

    // Comma-separated entries in braces: msb, lsb, or a number. A number followed by k is the
    // carrier in kHz, by % the duty cycle, and otherwise the unit, with an optional p (periods)
    // and u. "{38.4k,564}" gives a carrier of 38400 and a unit of 564.
    void generalSpec(Description &description)
    {
        expect("{");
        if (take("}"))
            return;
        bool unitInPeriods = false;
        do {
            if (take("msb")) {
                description.msbFirst = true;
            } else if (take("lsb")) {
                description.msbFirst = false;
            } else {
                const std::size_t start = m_at;
                const double value = decimal();
                // Suffixes are read with no blanks skipped, so "38 k" is not a carrier and ends up
                // refused at the 'k'.
                if (m_at < m_text.size() && m_text[m_at] == 'k') {
                    ++m_at;
                    description.carrier = value * 1000;
                } else if (m_at < m_text.size() && m_text[m_at] == '%') {
                    ++m_at;
                    if (value <= 0 || value >= 100)
                        throw Refusal{start, "a duty cycle outside 0..100 %"};
                    description.dutyCycle = value / 100;
                } else {
                    unitInPeriods = m_at < m_text.size() && m_text[m_at] == 'p';
                    m_at += unitInPeriods ? 1 : 0;
                    if (m_at < m_text.size() && m_text[m_at] == 'u')
                        ++m_at;
                    if (value <= 0)
                        throw Refusal{start, "a unit of 0 or less"};
                    description.unit = value;
                }
            }
        } while (take(","));
        expect("}");
        // The conversion comes after the closing brace, so the carrier may be given after the
        // unit. "{36k,32p}" gives 32 * 1e6 / 36000 ≈ 888.9 microseconds.
        if (unitInPeriods) {
            // A carrier of 0 means none, so there is no period to count in.
            if (description.carrier <= 0)
                refuse("a carrier for a unit in periods");
            description.unit = description.unit * 1e6 / description.carrier;
        }
    }

    BitSpec bitSpec()
    {
        skipBlanks();
        const std::size_t start = m_at;
        expect("<");
        BitSpec spec;
        do {
            spec.symbols.push_back(bareStream());
        } while (take("|"));
        expect(">");
        const std::size_t count = spec.symbols.size();
        // count & (count - 1) is zero only for powers of two: 6 is refused, 8 is accepted.
        if (count < 2 || count > 16 || (count & (count - 1)) != 0)
            throw Refusal{start, "a bit spec of " + std::to_string(count) + (count == 1 ? " symbol" : " symbols") + ", not 2, 4, 8 or 16"};
        return spec;
    }

    void enter()
    {
        // Each caller lowers m_depth again once its part is read. A Refusal leaves it raised,
        // which is why item restores it after a failed try.
        if (++m_depth > deepest)
            throw Refusal{m_at, "more than " + std::to_string(deepest) + " levels of nesting"};
    }

    Stream stream()
    {
        enter();
        expect("(");
        Stream stream;
        stream.items = bareStream();
        expect(")");
        stream.repetition = repetition();
        --m_depth;
        return stream;
    }

    Repetition repetition()
    {
        skipBlanks();
        // "*" gives 0 or more times and "+" gives once or more. Digits give that count, endless
        // when "+" follows. Anything else leaves the default of once.
        if (take("*"))
            return {0, true};
        if (take("+"))
            return {1, true};
        if (!atDigit())
            return {};
        const std::uint64_t times = integer();
        if (times > 1000)
            throw Refusal{m_at, "a repetition of more than 1000"};
        return {unsigned(times), take("+")};
    }

    std::vector<Item> bareStream()
    {
        std::vector<Item> items;
        const char first = peek();
        // A closing character right away gives an empty list, as in "()" or an empty symbol in a
        // bit spec.
        if (first == ')' || first == '|' || first == '>' || first == ']')
            return items;
        do {
            items.push_back(item());
        } while (take(","));
        return items;
    }

    Item item()
    {
        const char c = peek();
        if (c == '<') {
            // The extra level counts the bit spec's symbols, which bitSpec reads without entering
            // a level itself.
            enter();
            BitSpec spec = bitSpec();
            if (peek() != '(')
                refuse("a stream \"(...)\" after the bit spec");
            Stream inner = stream();
            inner.bitSpec = std::move(spec);
            --m_depth;
            return {std::move(inner)};
        }
        if (c == '(') {
            // A bit field of an expression in parentheses, or a stream; a stream of several items is told
            // at once by its comma, without an expression tried and refused first.
            if (!commaInside()) {
                // First tries a bit field of a parenthesized expression, as in "(A+1):8". If the
                // read is refused, or no ':' follows, position and depth are rewound and the text
                // is read as a stream, so "(A)" becomes a stream of one item.
                const std::size_t start = m_at, depth = m_depth;
                try {
                    Expression value = primary();
                    if (peek() == ':')
                        return {bitField(std::move(value), false)};
                } catch (const Refusal &) {
                }
                m_at = start;
                m_depth = depth;
            }
            return {stream()};
        }
        if (c == '[')
            return {variation()};
        if (c == '^') {
            ++m_at;
            return {duration(false, true)};
        }
        if (c == '-') {
            ++m_at;
            return {duration(true, false)};
        }
        if (c == '~') {
            ++m_at;
            if (peek() == '~')
                refuse("a bit field");
            // Only a bit field may follow "~" here; a bare "~A" is refused at the missing ':'.
            Expression field = bitField(primary(), true);
            return {std::move(field)};
        }
        if (startsName(c)) {
            const std::size_t start = m_at;
            std::string assigned = name();
            // A single "=" after a name makes an assignment; with "A==1" the name is rewound and
            // read again below.
            if (peek() == '=' && next() != '=') {
                ++m_at;
                return {Assignment{std::move(assigned), expression()}};
            }
            m_at = start;
        }
        const std::size_t start = m_at;
        Expression value = primary();
        if (peek() == ':')
            return {bitField(std::move(value), false)};
        // Not a bit field, so the same text is read again as a flash. "1.5m" is first read by
        // primary as the integer 1; since no ':' follows, it is read again as 1.5 milliseconds.
        m_at = start;
        return {duration(false, false)};
    }

    Duration duration(bool gap, bool extent)
    {
        Duration duration{0, {}, ' ', gap, extent};
        skipBlanks();
        // A named or parenthesized duration keeps length 0 and the description's unit; no unit
        // letter is read after it.
        if (startsName(peek()) || peek() == '(') {
            duration.expression = primary();
            return duration;
        }
        const std::size_t start = m_at;
        const double value = decimal();
        if (m_at < m_text.size() && (m_text[m_at] == 'u' || m_text[m_at] == 'm' || m_text[m_at] == 'p'))
            duration.unit = m_text[m_at++];
        // The unit letter must touch the number, and nothing name-like may follow it, so "10ms" is
        // refused.
        if (m_at < m_text.size() && inName(m_text[m_at]))
            refuse("a unit of u, m or p");
        if (value > 1e9)
            throw Refusal{start, "a duration of 10^9 units or more"};
        duration.length = value;
        return duration;
    }

    Variation variation()
    {
        Variation variation;
        // Consecutive "[...]" groups, each at its own nesting level. The count is checked only
        // after all of them are read.
        while (take("[")) {
            enter();
            variation.parts.push_back(bareStream());
            --m_depth;
            expect("]");
        }
        if (variation.parts.size() > 3)
            refuse("at most three parts of a variation: intro, repeat and ending");
        return variation;
    }

    // Operands are value, width, and an optional shift; the "::" form has only value and shift.
    Expression bitField(Expression value, bool complement)
    {
        Expression field{Expression::Kind::BitField, 0, {}, complement, false, {std::move(value)}};
        expect(":");
        if (take(":")) {
            field.toTheEnd = true;
            field.operands.push_back(primary());
            return field;
        }
        if (take("-")) {
            Expression width = primary();
            // "F:-6" stores its width as a unary minus of 6, so evaluation sees -6 and reverses
            // the bits.
            field.operands.push_back(Expression{Expression::Kind::Unary, 0, "-", false, false, {std::move(width)}});
        } else {
            field.operands.push_back(primary());
        }
        // A single ':' after the width starts the shift, as in F:6:2.
        if (peek() == ':' && next() != ':') {
            ++m_at;
            field.operands.push_back(primary());
        }
        return field;
    }

    Expression primary()
    {
        const char c = peek();
        if (c == '(') {
            enter();
            ++m_at;
            Expression inner = expression();
            expect(")");
            --m_depth;
            return inner;
        }
        if (startsName(c))
            return Expression{Expression::Kind::Name, 0, name(), false, false, {}};
        const std::uint64_t value = integer();
        // Numbers are stored signed, so 2^63 and above are refused. Negative values only come from
        // unary minus.
        if (value > std::uint64_t(INT64_MAX))
            throw Refusal{m_at, "a number of 2^63 or more"};
        return Expression{Expression::Kind::Number, std::int64_t(value), {}, false, false, {}};
    }

    // A primary and the bit field that may follow it, as expressions have them.
    Expression operand()
    {
        Expression value = primary();
        if (peek() == ':')
            return bitField(std::move(value), false);
        return value;
    }

    Expression unary()
    {
        // Prefix operators nest to the right. "~" on an uncomplemented bit field sets its flag
        // instead of adding a node, so "~F:8" is one field and "~~F:8" is a Unary "~" over the
        // complemented field.
        for (const char *op : {"-", "~", "!", "#"}) {
            if (peek() == op[0]) {
                enter();
                ++m_at;
                Expression inner = unary();
                --m_depth;
                if (op[0] == '~' && inner.kind == Expression::Kind::BitField && !inner.complement) {
                    inner.complement = true;
                    return inner;
                }
                return Expression{Expression::Kind::Unary, 0, op, false, false, {std::move(inner)}};
            }
        }
        return operand();
    }

    Expression power()
    {
        // The base is a unary expression, so "-2**2" is (-2)**2 = 4. The exponent recurses into
        // power, so "2**3**2" is 2**9 = 512.
        Expression base = unary();
        if (!take("**"))
            return base;
        enter();
        Expression exponent = power();
        --m_depth;
        return Expression{Expression::Kind::Binary, 0, "**", false, false, {std::move(base), std::move(exponent)}};
    }

    // Binary operators by precedence, loosest first; each level left to right.
    static constexpr std::string_view levels[][4] = {
        {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"<<", ">>"}, {"+", "-"},
        {"*", "/", "%"},
    };
    static constexpr std::size_t levelCount = std::size(levels);

    std::string_view takeOperator(std::size_t level)
    {
        skipBlanks();
        // Longer operators are skipped when a shorter one would take only their first character.
        // The "|" level must not take the first character of "||", which belongs to a looser
        // level.
        for (const std::string_view op : levels[level]) {
            if (op.empty() || m_text.substr(m_at, op.size()) != op)
                continue;
            const char after = m_at + op.size() < m_text.size() ? m_text[m_at + op.size()] : '\0';
            // "|" is not the start of "||", "&" not of "&&", "*" not of "**", "<" not of "<<".
            if ((op == "|" && after == '|') || (op == "&" && after == '&') || (op == "*" && after == '*')
                || ((op == "<" || op == ">") && after == op[0]))
                continue;
            m_at += op.size();
            return op;
        }
        return {};
    }

    Expression binary(std::size_t level)
    {
        // Past the tightest level come powers. Each level folds to the left, so "8-2-1" is (8-2)-1
        // = 5.
        if (level == levelCount)
            return power();
        Expression left = binary(level + 1);
        for (std::string_view op; !(op = takeOperator(level)).empty();) {
            Expression right = binary(level + 1);
            left = Expression{Expression::Kind::Binary, 0, std::string(op), false, false,
                              {std::move(left), std::move(right)}};
        }
        return left;
    }

    Expression expression() { return binary(0); }

    // Empty braces are accepted. Several blocks all append to the same list.
    void definitions(std::vector<Assignment> &into)
    {
        expect("{");
        if (take("}"))
            return;
        do {
            std::string defined = name();
            expect("=");
            into.push_back({std::move(defined), expression()});
        } while (take(","));
        expect("}");
    }

    // Each entry is "name[@]:least..most[=expression]". A repeated name is refused at the end of
    // its spec.
    void parameterSpecs(std::vector<ParameterSpec> &into)
    {
        expect("[");
        do {
            ParameterSpec spec;
            spec.name = name();
            spec.memory = take("@");
            expect(":");
            spec.least = integer();
            expect("..");
            const std::size_t mostAt = m_at;
            spec.most = integer();
            if (spec.most < spec.least)
                throw Refusal{mostAt, "a range whose end is below its start"};
            if (take("="))
                spec.initial = expression();
            for (const ParameterSpec &before : into) {
                if (before.name == spec.name)
                    throw Refusal{m_at, "parameter " + spec.name + " given twice"};
            }
            into.push_back(std::move(spec));
        } while (take(","));
        expect("]");
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_depth = 0;
};

std::string position(std::string_view text, std::size_t at)
{
    // A refusal at the end of the text gets the column just past the last character.
    at = std::min(at, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    const std::string column = "column " + std::to_string(at - lineStart + 1);
    return text.find('\n') == std::string_view::npos ? column : "line " + std::to_string(line) + ", " + column;
}

} // namespace

// The first spec with that name, or nullptr when there is none.
const ParameterSpec *Description::parameter(std::string_view name) const
{
    for (const ParameterSpec &spec : parameters) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

template <typename T, typename Read>
Result<T> parsed(std::string_view text, Read read)
{
    // Each call uses a new Parser at position 0. Only Refusal is caught; any other exception
    // passes through.
    Parser parser(text);
    try {
        return read(parser);
    } catch (const Refusal &refusal) {
        return Failure{EX_DATAERR, position(text, refusal.at) + ": " + refusal.why};
    }
}

Result<Description> parse(std::string_view text)
{
    return parsed<Description>(text, [](Parser &parser) { return parser.protocol(); });
}

Result<Expression> parseExpression(std::string_view text)
{
    return parsed<Expression>(text, [](Parser &parser) { return parser.wholeExpression(); });
}

Result<std::vector<Assignment>> parseAssignments(std::string_view text)
{
    return parsed<std::vector<Assignment>>(text, [](Parser &parser) { return parser.wholeAssignments(); });
}

} // namespace sampler::irp
