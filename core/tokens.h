#pragma once

#include <QString>

// A parameter token is a blank, a one-character marker and the value text, such as " !100".
namespace Token {

inline const QString defaultPort = QStringLiteral(" C2");
inline const QString defaultSilentCount = QStringLiteral(" !100");
inline const QString defaultSampleSize = QStringLiteral(" =2560");
inline const QString defaultTimeoutCursorPosition = QStringLiteral(" +1500");

inline const QString silentCountPrefix = QStringLiteral(" !");
inline const QString sampleSizePrefix = QStringLiteral(" =");
inline const QString timeoutCursorPositionPrefix = QStringLiteral(" +");

// The token without its first two characters, whatever they are (an emoji is one); empty for a shorter
// token.
QString value(const QString &token);

// The decimal digits of a slider value: no blank, no sign.
QString digits(int sliderValue);

// The prefix followed by the digits of a slider value.
QString fromSlider(const QString &prefix, int sliderValue);

} // namespace Token
