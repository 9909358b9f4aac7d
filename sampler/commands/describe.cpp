#include "describe.h"

#include "portdevice.h"
#include "protocols.h"
#include "quoted.h"
#include "samplefile.h"
#include "textfile.h"
#include "transcript.h"
#include "words.h"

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

Result<DescribeCommand> parseDescribe(Words words)
{
    if (words.size() < 2)
        return usageError("after \"describe\": missing the button files");
    return DescribeCommand{{words.begin() + 1, words.end()}};
}

Result<void> runDescribe(const DescribeCommand &command, const StopFlag &)
{
    std::vector<std::string> notices;
    for (std::size_t at = 0; at < command.files.size(); ++at) {
        const std::string &file = command.files[at];
        auto content = readWholeFile(file, maxSampleFileBytes);
        auto described = std::holds_alternative<std::string>(content)
                             ? describeButtonFile(std::get<std::string>(content), file)
                             : Result<std::string>(std::get<Failure>(std::move(content)));
        if (auto *failure = std::get_if<Failure>(&described)) {
            if (command.files.size() == 1)
                return std::move(*failure);
            notices.push_back(failure->message + "; left out");
            continue;
        }
        // On a terminal, a broken line goes on in the column of the values.
        const std::string &text = std::get<std::string>(described);
        say(stdout, std::string_view(text).substr(0, text.size() - 1), 11);
    }
    std::fflush(stdout);
    printNotices(notices);
    if (notices.empty())
        return std::nullopt;
    return Failure{EX_DATAERR, std::to_string(notices.size()) + (notices.size() == 1 ? " file was" : " files were")
                                   + " not described; the lines above say which and why"};
}

} // namespace sampler
