#include "tokens.h"

#include "characters.h"
#include "numbertext.h"

namespace Token {

QString value(const QString &token)
{
    return token.sliced(afterCharacters(token, 2));
}

QString digits(int sliderValue)
{
    return numberToText(sliderValue).trimmed();
}

QString fromSlider(const Parameter &parameter, int sliderValue)
{
    return parameter.prefix.toString() + digits(sliderValue);
}

QString defaultOf(const Parameter &parameter)
{
    return fromSlider(parameter, parameter.defaultValue);
}

} // namespace Token
