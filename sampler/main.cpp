#include "commandwords.h"
#include "protocols.h"
#include "notification.h"
#include "pager.h"
#include "quoted.h"
#include "run.h"
#include "stopsignals.h"
#include "textfile.h"
#include "transcript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// What did not happen, as a notification says it.
std::string_view notificationSummary(const sampler::Command *command)
{
    if (!command)
        return "Sampler command not understood";
    return std::visit([](const auto &parsed) { return parsed.row.notDone; }, *command);
}

// What the run said stays readable until Enter, laid out again when the window changes size (as a terminal
// does when it maximizes after the sampler started). A Ctrl+C that ended the run does not end the wait.
void waitForEnterWhenAsked(sampler::StopFlag &stop)
{
    if (!sampler::closingWaitAsked())
        return;
    stop = 0;
    sampler::waitToClose(sampler::shownOnTerminal, sampler::shownWidth(), stop);
}

// The pad asks for a notification where nobody sees standard error (a play runs without a window); a
// script that sends standard error to a file does not want the desktop told.
bool notificationWanted()
{
    const char *asked = std::getenv("QUORVANE_NOTIFY");
    return asked && std::strcmp(asked, "1") == 0 && !isatty(STDERR_FILENO);
}

// Whatever a message quotes, the terminal gets valid UTF-8 without control characters, line by line.
std::string printableLines(std::string_view message)
{
    std::string lines;
    for (std::size_t start = 0; start <= message.size();) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        lines += sampler::printable(message.substr(start, end - start)) + (end < message.size() ? "\n" : "");
        start = end + 1;
    }
    return lines;
}

// The user's own protocols, where there are any; a line that cannot be used is said and passed over.
void addUserProtocols(std::string_view name)
{
    constexpr std::size_t largest = 1 << 20;
    const std::string path = sampler::userProtocolsPath();
    const auto text = sampler::readWholeFile(path, largest, "your protocols");
    std::vector<sampler::Failure> refused;
    if (const auto *failure = std::get_if<sampler::Failure>(&text)) {
        if (failure->systemError != ENOENT)
            refused.push_back(*failure);
    } else if (std::get<std::string>(text).size() > largest) {
        refused.push_back({EX_DATAERR, path + ": more than 1 MB, not read"});
    } else {
        refused = sampler::addUserProtocols(std::get<std::string>(text), path);
    }
    for (const sampler::Failure &failure : refused)
        sampler::say(stderr, sampler::printable(name) + ": warning: " + printableLines(failure.message));
}

} // namespace

// The one place that tells the user how a run failed and ends the process with its status: on standard
// error, and when nobody sees standard error (a play started from the pad), as a desktop notification or,
// where none can be shown, as a message for the pad to show.
int main(int argc, char **argv)
{
    const std::string_view path = argc > 0 ? argv[0] : "pulsrec.exe";
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    const auto parsed = sampler::parseCommandWords(words);
    const auto *command = std::get_if<sampler::Command>(&parsed);

    sampler::StopFlag &stop = sampler::installStopHandlers();
    std::optional<sampler::Failure> failure;
    if (command) {
        addUserProtocols(name);
        failure = sampler::runCommand(*command, stop);
    }
    else
        failure = std::get<sampler::Failure>(parsed);
    if (failure && failure->suggestRecording && command) {
        if (const std::string line = sampler::recordingCommandLine(*command); !line.empty())
            failure->message += ", or with: " + line;
    }

    if (failure) {
        std::fflush(stdout);
        sampler::say(stderr, sampler::printable(name) + ": " + printableLines(failure->message));
        if (!command)
            sampler::say(stderr, sampler::usageOf(words), std::string_view("usage: ").size());
        // The whole reason: the lines after the first say how to mend it.
        if (notificationWanted())
            sampler::notifyOrTellThePad(notificationSummary(command), printableLines(failure->message));
    }
    // The help waits as it pages.
    if (!command || !std::holds_alternative<sampler::HelpCommand>(*command))
        waitForEnterWhenAsked(stop);
    return failure ? failure->status : 0;
}
