#include "describe.h"

#include "firstfield/firstfield.h"
#include "protocols.h"
#include "quoted.h"
#include "samplefile.h"

#include <cstdio>

namespace sampler {

namespace {

// The pad's caption: the first field's first 9 characters, blanks around them dropped.
constexpr std::size_t captionCharacters = 9;

// Where the n-th UTF-8 character begins, or the end.
std::size_t afterCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && seen++ == count)
            break;
    }
    return at;
}

std::string trimmedBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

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
    const Sample &sample = std::get<Sample>(parsed);

    const FirstField field = findFirstField(file, true);
    const std::string_view text = file.substr(field.begin, field.end - field.begin);
    const std::size_t captionEnd = afterCharacters(text, captionCharacters);
    std::string described = printable(fileName) + "\n  caption  " + printable(trimmedBlanks(text.substr(0, captionEnd)))
                            + "\n  tooltip  " + printable(text.substr(captionEnd)) + '\n';

    std::uint64_t length = 0;
    for (const std::uint32_t value : sample.durations)
        length += value;
    described += "  signal   " + std::to_string(sample.durations.size()) + " pulses and spaces, " + milliseconds(length)
                 + (sample.carrier ? ", carrier " + std::to_string(*sample.carrier) + " Hz" : ", no carrier named")
                 + '\n';
    const std::optional<Decoded> decoded = decode(sample.durations);
    if (!decoded)
        return described + "  decoded  no known protocol\n";
    return described + "  decoded  " + decodedText(*decoded, true) + '\n';
}

} // namespace sampler
