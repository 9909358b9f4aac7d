#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sampler::formats {

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4). Decoding refuses any other
// character, a length that is not a multiple of 4, and padding anywhere but at the end.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text);
std::string toBase64(std::span<const std::uint8_t> bytes);

} // namespace sampler::formats
