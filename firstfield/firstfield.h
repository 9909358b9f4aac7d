#pragma once

// Where a text file's first field lies, by the rules that the pad's field reader and the sampler share.
// Plain C++ without Qt, so that both programs link it.
//
// - A UTF-8 byte-order mark at the start is skipped.
// - An unquoted field runs to the first comma, CR or LF, which is not part of it.
// - A field that begins with a double quote runs to the next double quote, across lines if need be, or to
//   the end of the file; the quotes are not part of it.
// - A file with nothing in it, or only a byte-order mark, has no first field.

#include <cstddef>
#include <string_view>

struct FirstField
{
    enum class Status {
        Found,    // the field is [begin, end)
        NeedMore, // the bytes so far do not settle it: read more and ask again
        Missing,  // the file has no first field
    };

    Status status = Status::Missing;
    std::size_t begin = 0; // the field's first byte, behind a byte-order mark and an opening quote
    // Found: one past the field's last byte. The byte there, when there is one, ended the field: a comma,
    // CR or LF, or the closing double quote. NeedMore: how far the search got.
    std::size_t end = 0;
    bool quoted = false;
};

// Looks for the first field in `bytes`, the start of a file; `atEnd` says that they are the whole file.
// A reader that reads in pieces hands back the `end` of a NeedMore answer as `searchedTo` with the longer
// bytes, so that no byte is searched twice.
FirstField findFirstField(std::string_view bytes, bool atEnd, std::size_t searchedTo = 0);
