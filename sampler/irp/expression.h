#pragma once

#include "description.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sampler::irp {

// The values that names have while a frame is written or read: parameters and assignments, then the
// description's definitions, worked out when asked for.
struct Scope
{
    std::vector<std::pair<std::string, std::int64_t>> values;
    const std::vector<Assignment> *definitions = nullptr;

    std::optional<std::int64_t> find(std::string_view name) const;
    void set(std::string_view name, std::int64_t value);
};

// The expression's value, as 64-bit integers that wrap; a failure (EX_DATAERR) names an unknown name, a
// division by 0, or a shift or bit field wider than 64 bits.
Result<std::int64_t> evaluate(const Expression &expression, const Scope &scope);

// Each assignment's value in order, as the names they give; the failure of the first that fails.
using Values = std::vector<std::pair<std::string, std::int64_t>>;
Result<Values> evaluate(const std::vector<Assignment> &assignments, const Scope &scope);

// `width` bits of `value` (of its complement) from bit `shift`, in reverse order for a negative width;
// the caller has checked that |width| <= 64 and 0 <= shift < 64.
std::uint64_t bitField(std::uint64_t value, bool complement, int width, int shift);

// Every name that the expression reads.
void namesIn(const Expression &expression, std::vector<std::string_view> &into);

} // namespace sampler::irp
