#include "toggles.h"

#include "textfile.h"
#include "userfolder.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <sys/stat.h>

namespace sampler {

namespace {

std::map<unsigned, bool> readToggles(const std::string &statePath)
{
    std::map<unsigned, bool> toggles;
    auto text = readWholeFile(statePath, 4096);
    if (!std::holds_alternative<std::string>(text))
        return toggles;
    const std::string &lines = std::get<std::string>(text);
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        unsigned port = 0;
        int toggle = 0;
        char rest = 0;
        const std::string line = lines.substr(start, end - start);
        if (std::sscanf(line.c_str(), "C%u %d%c", &port, &toggle, &rest) == 2 && port > 0
            && (toggle == 0 || toggle == 1))
            toggles[port] = toggle == 1;
        start = end + 1;
    }
    return toggles;
}

// Makes the folders on the way to `path`'s folder, private to the user as state should be.
void makeFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

} // namespace

std::string toggleStatePath()
{
    return userFolder("XDG_STATE_HOME", ".local/state") + "/quorvane/toggles";
}

std::optional<bool> lastToggle(const std::string &statePath, unsigned port)
{
    const auto toggles = readToggles(statePath);
    const auto found = toggles.find(port);
    return found == toggles.end() ? std::nullopt : std::optional(found->second);
}

void saveToggle(const std::string &statePath, unsigned port, bool toggle)
{
    auto toggles = readToggles(statePath);
    toggles[port] = toggle;
    std::string text;
    for (const auto &[each, value] : toggles)
        text += "C" + std::to_string(each) + (value ? " 1\n" : " 0\n");
    makeFolders(statePath);
    // The play went out; a state that cannot be kept costs only the next play's flip.
    static_cast<void>(writeFileAtomically(statePath, text));
}

Press nextPress(const Signal &sample, const std::function<std::optional<bool>()> &last)
{
    // Most signals are of no protocol with a toggle: telling so does not need all the table.
    if (!mayHaveToggle(sample.durations))
        return {sample, std::nullopt};
    const std::optional<Decoded> decoded = decode(sample.durations);
    // A signal of several codes goes out as recorded: rebuilding it would lose the codes behind the first.
    if (!decoded || decoded->codes.size() > 1 || !decoded->toggle || !protocolToggles(decoded->scancode.protocol))
        return {sample, std::nullopt};
    const std::optional<bool> lastSent = last();
    const bool toggle = lastSent ? !*lastSent : *decoded->toggle;
    if (toggle == *decoded->toggle && decoded->presses == 1)
        return {sample, toggle};

    const Durations frame = *encode(decoded->scancode, toggle);
    std::uint64_t frameLength = 0;
    for (const std::uint32_t value : frame)
        frameLength += value;
    const std::uint32_t gap = std::uint32_t(*protocolPeriod(decoded->scancode.protocol) - frameLength);
    Press press{{{}, sample.carrier, sample.dutyCycle}, toggle};
    for (std::size_t i = 0; i < decoded->repeats + decoded->presses; ++i) {
        if (i > 0)
            press.signal.durations.push_back(gap);
        press.signal.durations.insert(press.signal.durations.end(), frame.begin(), frame.end());
    }
    return press;
}

} // namespace sampler
