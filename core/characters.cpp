/*
 * Walks the text one character at a time: a surrogate pair takes two units, and any lone surrogate
 * takes one.
 */
#include "characters.h"

qsizetype afterCharacters(const QString &text, qsizetype count)
{
    qsizetype position = 0;
    for (; count > 0 && position < text.size(); --count) {
        const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size()
                && text.at(position + 1).isLowSurrogate();
        position += pair ? 2 : 1;
    }
    return position;
}
