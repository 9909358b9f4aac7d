#pragma once

// JSON (RFC 8259), read strictly and without building a tree: each scalar is handed over with the member
// names and array positions that lead to it, so that a hostile file costs no more memory than its deepest
// path and its longest string, and no more stack than maxJsonDepth levels.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sampler::formats {

constexpr std::size_t maxJsonDepth = 64;

struct JsonScalar
{
    enum class Kind { string, number, boolean, null };
    Kind kind = Kind::null;
    std::string text;     // a string unescaped, as UTF-8; a number, true or false as written
    std::size_t line = 0; // where it begins, from 1
};

struct JsonError
{
    std::size_t line = 0;
    std::string message;
};

// Called for each scalar in the order of the text with its path: member names, and array positions counted
// from 1. Returns false to end the walk there.
using JsonVisitor = std::function<bool(std::span<const std::string> path, const JsonScalar &scalar)>;

// The first thing that is not strict JSON (a trailing comma, a comment, a control character in a string,
// nesting deeper than maxJsonDepth, anything after the value, ...) and its line, or nothing. A leading
// byte-order mark is skipped. Scalars before an error have been visited.
std::optional<JsonError> walkJson(std::string_view text, const JsonVisitor &visit);

} // namespace sampler::formats
