#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Walks a text while skipping the characters that the conversion ignores wherever they stand.
class Cursor
{
public:
    explicit Cursor(const QString &text) : m_text(text) { skip(); }

    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    void next()
    {
        ++m_pos;
        skip();
    }
    qsizetype position() const { return m_pos; }
    void rewind(qsizetype pos) { m_pos = pos; }

private:
    void skip()
    {
        while (m_pos < m_text.size() && isSkipped(m_text.at(m_pos)))
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Appends the digits at the cursor to out; says whether there were any.
bool takeDigits(Cursor &cursor, std::string &out)
{
    const auto before = out.size();
    for (; isDigit(cursor.peek()); cursor.next())
        out += char(cursor.peek().unicode());
    return out.size() > before;
}

// Whether a number too large or too small for a double lies above 1 (it overflowed) rather than below
// (it underflowed): compares the position of its first significant digit with the decimal point.
bool isBeyondOne(const std::string &integerPart, const std::string &fractionPart, const std::string &exponent)
{
    constexpr long long saturation = 1'000'000'000;
    long long shift = 0;
    for (char c : exponent) {
        if (c >= '0' && c <= '9')
            shift = std::min(saturation, shift * 10 + (c - '0'));
    }
    if (exponent.find('-') != std::string::npos)
        shift = -shift;

    const auto firstSignificant = integerPart.find_first_not_of('0');
    if (firstSignificant != std::string::npos)
        return shift + static_cast<long long>(integerPart.size() - firstSignificant) > 0;
    const auto leadingZeros = fractionPart.find_first_not_of('0');
    return shift - static_cast<long long>(leadingZeros == std::string::npos ? fractionPart.size() : leadingZeros) > 0;
}

} // namespace

double textToNumber(const QString &text)
{
    Cursor cursor(text);
    bool negative = false;
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
        negative = cursor.peek() == u'-';
        cursor.next();
    }

    std::string integerPart;
    std::string fractionPart;
    takeDigits(cursor, integerPart);
    if (cursor.peek() == u'.') {
        cursor.next();
        takeDigits(cursor, fractionPart);
    }
    if (integerPart.empty() && fractionPart.empty())
        return 0;

    // An exponent counts only when it has digits: "2E" and "2E+" read as 2.
    std::string exponent;
    if (cursor.peek() == u'E' || cursor.peek() == u'e') {
        const qsizetype mark = cursor.position();
        cursor.next();
        std::string sign;
        if (cursor.peek() == u'+' || cursor.peek() == u'-') {
            sign = char(cursor.peek().unicode());
            cursor.next();
        }
        std::string digits;
        if (takeDigits(cursor, digits))
            exponent = "e" + sign + digits;
        else
            cursor.rewind(mark);
    }

    const std::string number = integerPart + "." + fractionPart + exponent;
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        value = isBeyondOne(integerPart, fractionPart, exponent) ? std::numeric_limits<double>::max() : 0;
    return negative ? -value : value;
}

QString numberToText(double number)
{
    // -0 is not negative, so it is written " 0".
    const double magnitude = std::fabs(number);
    const bool whole = magnitude == std::floor(magnitude);
    char buffer[400];
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    const QString digits = QString::fromLatin1(buffer, result.ptr - buffer);
    return (number < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}
