#pragma once

#include <cstdint>
#include <string>

namespace sampler {

// "0x" and the value's hexadecimal digits, at least `digits` of them.
inline std::string hex(std::uint64_t value, int digits, bool upperCase)
{
    const char *symbols = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (int shift = 60; shift >= 0; shift -= 4) {
        if (!text.empty() || (value >> shift) != 0 || shift < 4 * digits)
            text += symbols[(value >> shift) & 0xf];
    }
    return "0x" + text;
}

} // namespace sampler
