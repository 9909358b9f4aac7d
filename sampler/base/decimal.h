#pragma once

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

} // namespace sampler
