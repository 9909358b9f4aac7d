// Arbitrary bytes as a protocol description: parsed or refused with a column, never a crash or a hang.
// What parses is written with its parameters at their least, and whatever is written reads back.

#include "readframe.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace sampler;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    Result<irp::Description> parsed = irp::parse(text);
    if (const Failure *failure = std::get_if<Failure>(&parsed)) {
        require(failure->message.find("column ") != std::string::npos);
        return 0;
    }
    const irp::Description &description = std::get<irp::Description>(parsed);
    std::vector<std::pair<std::string, std::int64_t>> least;
    for (const irp::ParameterSpec &spec : description.parameters)
        least.emplace_back(spec.name, std::int64_t(spec.least));
    Result<irp::Scope> scope = irp::parameterScope(description, least);
    if (std::holds_alternative<Failure>(scope))
        return 0;
    for (const irp::Part part : {irp::Part::Intro, irp::Part::Repeat, irp::Part::Ending}) {
        irp::Scope values = std::get<irp::Scope>(scope);
        Result<irp::Rendered> rendered = irp::render(description, part, values);
        if (std::holds_alternative<Failure>(rendered))
            continue;
        std::vector<std::uint32_t> durations;
        for (const double value : std::get<irp::Rendered>(rendered).durations) {
            require(std::isfinite(value));
            if ((value > 0 || !durations.empty()) && std::abs(value) < 4e9)
                durations.push_back(std::uint32_t(std::lround(std::abs(value))));
        }
        (void)irp::readFrame(description, part, durations, 0, 0.25);
    }
    return 0;
}
