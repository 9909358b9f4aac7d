#pragma once

#include <QString>

// Reads the leading number of a text: blanks, tabs and line feeds are skipped wherever they stand, then
// an optional sign, digits, an optional "." with digits (whatever the locale) and an optional exponent.
// A text with no number at its start gives 0. Never fails and never gives an infinity or a NaN: a number
// too large for a double gives the largest finite double of its sign, one too small gives 0.
double textToNumber(const QString &text);

// Writes a number with one leading blank when it is not negative and its minus sign when it is; a whole
// number has no decimal point, any other number is the shortest decimal that reads back the same.
QString numberToText(double number);
