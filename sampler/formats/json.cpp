#include "formats/json.h"

#include "formats/text.h"

#include <vector>

namespace sampler::formats {
namespace {

using Step = std::optional<JsonError>;

class Walker
{
public:
    Walker(std::string_view text, const JsonVisitor &visit)
        : m_text(text)
        , m_visit(visit)
    {
    }

    Step run()
    {
        if (m_text.starts_with("\xef\xbb\xbf"))
            m_at = 3;
        skipBlanks();
        if (Step error = value(0))
            return error;
        if (m_stopped)
            return std::nullopt;
        skipBlanks();
        if (m_at < m_text.size())
            return fail(found() + " after the end of the value");
        return std::nullopt;
    }

private:
    std::string_view m_text;
    const JsonVisitor &m_visit;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::vector<std::string> m_path;
    bool m_stopped = false;

    Step fail(std::string message) const { return JsonError{m_line, std::move(message)}; }

    bool atEnd() const { return m_at >= m_text.size(); }

    // What stands at the current place, for an error.
    std::string found() const
    {
        if (atEnd())
            return "the end of the text";
        const unsigned char byte = static_cast<unsigned char>(m_text[m_at]);
        if (byte > ' ' && byte < 0x7f)
            return std::string("\"") + char(byte) + '"';
        return "byte 0x" + hexDigits(byte, 2);
    }

    void skipBlanks()
    {
        for (; !atEnd(); ++m_at) {
            const char character = m_text[m_at];
            if (character == '\n' || (character == '\r' && (m_at + 1 == m_text.size() || m_text[m_at + 1] != '\n')))
                ++m_line;
            else if (character != ' ' && character != '\t' && character != '\r')
                return;
        }
    }

    Step value(std::size_t depth)
    {
        if (atEnd())
            return fail("the text ends where a value should be");
        switch (m_text[m_at]) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            const std::size_t line = m_line;
            std::string text;
            if (Step error = string(text))
                return error;
            return scalar(JsonScalar::Kind::string, std::move(text), line);
        }
        case 't':
            return literal("true", JsonScalar::Kind::boolean);
        case 'f':
            return literal("false", JsonScalar::Kind::boolean);
        case 'n':
            return literal("null", JsonScalar::Kind::null);
        default:
            return number();
        }
    }

    Step scalar(JsonScalar::Kind kind, std::string text, std::size_t line)
    {
        if (!m_visit(m_path, JsonScalar{kind, std::move(text), line}))
            m_stopped = true;
        return std::nullopt;
    }

    Step object(std::size_t depth)
    {
        if (depth > maxJsonDepth)
            return fail("nested deeper than " + std::to_string(maxJsonDepth) + " levels");
        ++m_at;
        skipBlanks();
        if (!atEnd() && m_text[m_at] == '}') {
            ++m_at;
            return std::nullopt;
        }
        for (;;) {
            skipBlanks();
            if (atEnd() || m_text[m_at] != '"')
                return fail("expected a member's name in double quotes, found " + found());
            std::string name;
            if (Step error = string(name))
                return error;
            skipBlanks();
            if (atEnd() || m_text[m_at] != ':')
                return fail("expected \":\" after a member's name, found " + found());
            ++m_at;
            skipBlanks();
            bool more = false;
            if (Step error = item(std::move(name), depth, '}', "a member", more); error || m_stopped || !more)
                return error;
        }
    }

    Step array(std::size_t depth)
    {
        if (depth > maxJsonDepth)
            return fail("nested deeper than " + std::to_string(maxJsonDepth) + " levels");
        ++m_at;
        skipBlanks();
        if (!atEnd() && m_text[m_at] == ']') {
            ++m_at;
            return std::nullopt;
        }
        for (std::size_t position = 1;; ++position) {
            skipBlanks();
            bool more = false;
            if (Step error = item(std::to_string(position), depth, ']', "an element", more); error || m_stopped || !more)
                return error;
        }
    }

    // A member's or an element's value under `key`, then "," where more follow (`more` set) or `close`
    // where its container ends.
    Step item(std::string key, std::size_t depth, char close, std::string_view what, bool &more)
    {
        m_path.push_back(std::move(key));
        Step error = value(depth);
        m_path.pop_back();
        if (error || m_stopped)
            return error;
        skipBlanks();
        if (atEnd() || (m_text[m_at] != ',' && m_text[m_at] != close))
            return fail("expected \",\" or \"" + std::string(1, close) + "\" after " + std::string(what) + ", found "
                        + found());
        more = m_text[m_at++] == ',';
        return std::nullopt;
    }

    Step literal(std::string_view word, JsonScalar::Kind kind)
    {
        if (!m_text.substr(m_at).starts_with(word))
            return fail("expected a value, found " + found());
        const std::size_t line = m_line;
        m_at += word.size();
        return scalar(kind, std::string(word), line);
    }

    std::size_t digits()
    {
        const std::size_t start = m_at;
        while (!atEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        return m_at - start;
    }

    Step number()
    {
        const std::size_t start = m_at;
        if (m_text[m_at] == '-')
            ++m_at;
        if (atEnd() || m_text[m_at] < '0' || m_text[m_at] > '9')
            return fail("expected a value, found " + found());
        if (m_text[m_at] == '0')
            ++m_at;
        else
            digits();
        if (!atEnd() && m_text[m_at] == '.') {
            ++m_at;
            if (digits() == 0)
                return fail("a number without digits after its \".\"");
        }
        if (!atEnd() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (!atEnd() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (digits() == 0)
                return fail("a number without digits in its exponent");
        }
        return scalar(JsonScalar::Kind::number, std::string(m_text.substr(start, m_at - start)), m_line);
    }

    std::optional<std::uint32_t> hexUnit()
    {
        if (m_at + 4 > m_text.size())
            return std::nullopt;
        const std::optional<std::uint32_t> unit = hexadecimal(m_text.substr(m_at, 4));
        if (unit)
            m_at += 4;
        return unit;
    }

    static void appendUtf8(std::string &text, std::uint32_t point)
    {
        if (point < 0x80) {
            text += char(point);
        } else if (point < 0x800) {
            text += char(0xc0 | point >> 6);
            text += char(0x80 | (point & 0x3f));
        } else if (point < 0x10000) {
            text += char(0xe0 | point >> 12);
            text += char(0x80 | (point >> 6 & 0x3f));
            text += char(0x80 | (point & 0x3f));
        } else {
            text += char(0xf0 | point >> 18);
            text += char(0x80 | (point >> 12 & 0x3f));
            text += char(0x80 | (point >> 6 & 0x3f));
            text += char(0x80 | (point & 0x3f));
        }
    }

    // After "\u": one code point, a surrogate pair joined; a lone surrogate stands for no character, so it
    // becomes U+FFFD as a decoder of UTF-16 makes it.
    Step escapedUnit(std::string &text)
    {
        const std::optional<std::uint32_t> unit = hexUnit();
        if (!unit)
            return fail("\"\\u\" without four hexadecimal digits");
        std::uint32_t point = *unit;
        if (point >= 0xd800 && point < 0xdc00 && m_text.substr(m_at).starts_with("\\u")) {
            m_at += 2;
            const std::optional<std::uint32_t> low = hexUnit();
            if (!low)
                return fail("\"\\u\" without four hexadecimal digits");
            if (*low >= 0xdc00 && *low < 0xe000) {
                appendUtf8(text, 0x10000 + ((point - 0xd800) << 10) + (*low - 0xdc00));
                return std::nullopt;
            }
            appendUtf8(text, 0xfffd);
            point = *low;
        }
        appendUtf8(text, point >= 0xd800 && point < 0xe000 ? 0xfffd : point);
        return std::nullopt;
    }

    Step string(std::string &text)
    {
        ++m_at;
        for (;;) {
            if (atEnd())
                return fail("a string that is never closed");
            const char character = m_text[m_at++];
            if (character == '"')
                return std::nullopt;
            if (static_cast<unsigned char>(character) < ' ')
                return fail("a control character (byte 0x" + hexDigits(static_cast<unsigned char>(character), 2)
                            + ") in a string, where JSON wants it escaped");
            if (character != '\\') {
                text += character;
                continue;
            }
            if (atEnd())
                return fail("a string that is never closed");
            const char escaped = m_text[m_at++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                text += escaped;
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u':
                if (Step error = escapedUnit(text))
                    return error;
                break;
            default:
                --m_at;
                return fail("\"\\\" before " + found() + ", which JSON does not escape");
            }
        }
    }
};

} // namespace

std::optional<JsonError> walkJson(std::string_view text, const JsonVisitor &visit)
{
    return Walker(text, visit).run();
}

} // namespace sampler::formats
