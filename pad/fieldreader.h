#pragma once

#include <QString>

#include <optional>

class QIODevice;

// Reads the first field of a text file, and nothing behind it:
// - an unquoted field runs to the first comma or line end, blanks kept, the line end not included;
// - a field that begins with a double quote runs to the next double quote, across lines if need be, or
//   to the end of the file; the quotes are not part of it;
// - a UTF-8 byte-order mark at the start is skipped; the field is decoded as UTF-8, or as Windows-1252
//   when it is not valid UTF-8.
// A file that another program is still writing is read as far as it has been written. Gives nothing when
// the file is not a regular file, cannot be opened, fails a read, or holds nothing (or only a byte-order
// mark).
std::optional<QString> readFirstField(const QString &fileName);

// The same, from a device open for reading.
std::optional<QString> readFirstField(QIODevice &device);
