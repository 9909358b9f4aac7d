#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sampler {

// A number written in decimal digits alone, from 1 to `max`; nothing for anything else, an overflow
// included.
inline std::optional<std::uint32_t> positiveDecimal(std::string_view digits, std::uint32_t max)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + unsigned(digit - '0');
        if (value > max)
            return std::nullopt;
    }
    return value == 0 ? std::nullopt : std::optional(std::uint32_t(value));
}

// A number in decimal digits, or in hexadecimal after "0x", up to 2^63 - 1; nothing for anything else.
inline std::optional<std::uint64_t> unsignedNumber(std::string_view digits)
{
    const bool hex = digits.starts_with("0x") || digits.starts_with("0X");
    if (hex)
        digits.remove_prefix(2);
    if (digits.empty())
        return std::nullopt;
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    for (const char digit : digits) {
        const std::size_t at = std::string_view("0123456789abcdef0123456789ABCDEF").find(digit);
        if (at == std::string_view::npos || at % 16 >= base)
            return std::nullopt;
        if (value > (std::uint64_t(INT64_MAX) - at % 16) / base)
            return std::nullopt;
        value = value * base + at % 16;
    }
    return value;
}

} // namespace sampler
