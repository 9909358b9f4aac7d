#pragma once

#include <QString>

#include <array>

// A parameter token is a blank, a one-character marker and the value text, such as " !100".
namespace Token {

// One of the sampler's three parameters: how its token begins, and the value it has by default. Constant,
// so that tables in other files may use it while the program starts.
struct Parameter
{
    QStringView prefix;
    int defaultValue;
};

inline constexpr Parameter silentCount{u" !", 100};
inline constexpr Parameter timeoutCursorPosition{u" +", 1500};
inline constexpr Parameter sampleSize{u" =", 2560};

// The port tokens of COM1 to COM4, in that order; COM2 is the default.
inline const std::array<QString, 4> ports = {QStringLiteral(" C1"), QStringLiteral(" C2"), QStringLiteral(" C3"),
                                             QStringLiteral(" C4")};
inline const QString &defaultPort = ports[1];

// The token without its first two characters, whatever they are (an emoji is one); empty for a shorter
// token.
QString value(const QString &token);

// The decimal digits of a slider value: no blank, no sign.
QString digits(int sliderValue);

// The parameter's token for a slider value.
QString fromSlider(const Parameter &parameter, int sliderValue);

// The parameter's token for its default value, such as " !100".
QString defaultOf(const Parameter &parameter);

} // namespace Token
