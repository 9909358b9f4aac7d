#include "firstfield.h"

#include <algorithm>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace

FirstField findFirstField(std::string_view bytes, bool atEnd, std::size_t searchedTo)
{
    FirstField field;
    if (!atEnd && bytes.size() <= byteOrderMark.size() && byteOrderMark.starts_with(bytes)) {
        field.status = FirstField::Status::NeedMore;
        return field;
    }
    const std::size_t start = bytes.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    if (bytes.size() <= start)
        return field; // nothing in the file, or only a byte-order mark

    field.quoted = bytes[start] == '"';
    field.begin = field.quoted ? start + 1 : start;
    const std::size_t from = std::max(searchedTo, field.begin);
    const std::size_t end = field.quoted ? bytes.find('"', from) : bytes.find_first_of(",\r\n", from);
    if (end != std::string_view::npos) {
        field.status = FirstField::Status::Found;
        field.end = end;
    } else {
        field.status = atEnd ? FirstField::Status::Found : FirstField::Status::NeedMore;
        field.end = bytes.size();
    }
    return field;
}
