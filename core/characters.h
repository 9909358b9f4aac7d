#pragma once

#include <QString>

// Where the character after the first `count` characters of a text begins, or the text's size when it
// has no more. Lengths and positions in texts that people write count characters (code points), not
// UTF-16 units: an emoji is one character.
qsizetype afterCharacters(const QString &text, qsizetype count);
