// Arbitrary bytes as a button file: a sample or a clear failure, never a crash or a hang. Whatever parses
// is written back behind a new head and reads back the same; whatever decodes encodes to the same code.
// The same bytes also go to the decoders as raw timings.

#include "protocols.h"
#include "samplefile.h"
#include "writeplan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkDecoded(std::span<const std::uint32_t> durations)
{
    const std::optional<sampler::Decoded> decoded = sampler::decode(durations);
    if (!decoded)
        return;
    const std::optional<sampler::Durations> frame = sampler::encode(decoded->scancode);
    require(frame.has_value());
    const std::optional<sampler::Decoded> again = sampler::decode(*frame);
    require(again && again->scancode == decoded->scancode && again->repeats == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sampler::Durations timings(size / 4);
    if (!timings.empty())
        std::memcpy(timings.data(), data, timings.size() * 4);
    checkDecoded(timings);

    const std::string_view file(reinterpret_cast<const char *>(data), size);
    require(sampler::headLength(file) <= size);
    const auto parsed = sampler::parseSampleFile(file, "butt7.but");
    if (const auto *failure = std::get_if<sampler::Failure>(&parsed)) {
        require(failure->status == EX_DATAERR && failure->message.starts_with("butt7.but ")
                && failure->message.find_first_of("\r\n") == std::string::npos);
        return 0;
    }
    const sampler::Signal &sample = std::get<sampler::Signal>(parsed);
    const sampler::Durations &durations = sample.durations;
    require(durations.size() % 2 == 1 && durations.size() <= sampler::maxSignalValues);
    for (const std::uint32_t value : durations)
        require(value >= 1 && value <= sampler::maxDuration);
    checkDecoded(durations);

    std::size_t planned = 0;
    for (const sampler::WritePiece &piece : sampler::planWrites(durations))
        planned += piece.values.size() + 1;
    require(planned == durations.size() + 1);

    sampler::Recording recording{sample, sampler::decode(durations), {"fuzzed"}};
    const std::string head = sampler::newHeadLine(recording, "2026-12-12 22:40", "C2");
    require(head.find(',') == std::string::npos && head.front() != '"' && sampler::headLength(head) == head.size());
    const std::string written = head + sampler::formatBody(recording);
    const auto reread = sampler::parseSampleFile(written, "butt7.but");
    require(std::holds_alternative<sampler::Signal>(reread));
    require(std::get<sampler::Signal>(reread).durations == durations);
    require(!sample.carrier || std::get<sampler::Signal>(reread).carrier == sample.carrier);
    return 0;
}
