#include "commandwords.h"
#include "run.h"
#include "stopsignals.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

// The one place that tells the user how a run failed and ends the process with its status.
int main(int argc, char **argv)
{
    const std::string_view path = argc > 0 ? argv[0] : "pulsrec.exe";
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    const auto command = sampler::parseCommandWords(words);
    if (const auto *failure = std::get_if<sampler::Failure>(&command)) {
        std::fprintf(stderr, "%.*s: %s\n%s", static_cast<int>(name.size()), name.data(), failure->message.c_str(), sampler::usageSummary().c_str());
        return failure->status;
    }
    const auto failure = sampler::runCommand(std::get<sampler::Command>(command), sampler::installStopHandlers());
    if (failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), failure->message.c_str());
        return failure->status;
    }
    return 0;
}
