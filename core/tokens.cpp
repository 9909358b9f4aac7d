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

QString fromSlider(const QString &prefix, int sliderValue)
{
    return prefix + digits(sliderValue);
}

} // namespace Token
