#include "describe.h"

#include "protocols.h"
#include "quoted.h"
#include "samplefile.h"

#include <cstdio>

namespace sampler {

namespace {

std::string milliseconds(std::uint64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", double(microseconds) / 1000);
    return text;
}

} // namespace

Result<std::string> describeButtonFile(std::string_view file, std::string_view fileName)
{
    auto parsed = parseSampleFile(file, fileName);
    if (auto *failure = std::get_if<Failure>(&parsed))
        return std::move(*failure);
    const Signal &sample = std::get<Signal>(parsed);

    const ButtonLabel label = buttonLabel(file);
    std::string described = printable(fileName) + "\n  caption  " + printable(label.caption) + "\n  tooltip  "
                            + printable(label.tooltip) + '\n';

    std::uint64_t length = 0;
    for (const std::uint32_t value : sample.durations)
        length += value;
    described += "  signal   " + std::to_string(sample.durations.size()) + " pulses and spaces, " + milliseconds(length)
                 + (sample.carrier ? ", carrier " + std::to_string(*sample.carrier) + " Hz" : ", no carrier named")
                 + '\n';
    const std::optional<Decoded> decoded = decode(sample.durations, sample.carrier);
    if (!decoded)
        return described + "  decoded  no known protocol\n";
    return described + "  decoded  " + decodedText(*decoded, true) + '\n';
}

} // namespace sampler
