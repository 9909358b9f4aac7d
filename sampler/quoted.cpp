/*
 * Makes outside text fit for a message line: each control byte or DEL becomes '?', and quoted cuts
 * text longer than 60 bytes back to the start of a UTF-8 character before adding "...".
 */
#include "quoted.h"

namespace sampler {
namespace {

constexpr std::size_t longest = 60;

char printableCharacter(char c)
{
    return (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

} // namespace

std::string quoted(std::string_view text)
{
    std::string_view shown = text;
    // A 70-byte text keeps at most its first 60 bytes; the ellipsis appears only when something
    // was cut.
    if (shown.size() > longest) {
        std::size_t cut = longest;
        while (cut > 0 && isContinuationByte(shown[cut])) // never inside a UTF-8 character
            --cut;
        shown = shown.substr(0, cut);
    }
    return '"' + printable(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

std::string printable(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        c = printableCharacter(c);
    return result;
}

} // namespace sampler
