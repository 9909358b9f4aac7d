// quorvane-collection-share: how much of a code collection import reads and play can send. Give it the
// collection's files (irdb's CSVs, Flipper's .ir files, ...), one name a line on standard input; it
// prints, by protocol, the entries read and sent, and the entries refused, by why (a remote refused whole
// counts each of its codes). For a collection kept outside the project:
//   find irdb/codes -name '*.csv' | quorvane-collection-share

#include "formats/formats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The words of a refusal that say why, without the entry's or remote's name or what the protocol takes.
std::string reasonOf(std::string message)
{
    for (const std::string named : {"\"", "remote \""}) {
        if (message.starts_with(named) && message.find("\": ") != std::string::npos)
            message.erase(0, message.find("\": ") + 3);
    }
    return message.substr(0, std::min(message.find(" ("), std::size_t(70)));
}

template <typename Map>
void printSorted(const Map &counts, const char *heading)
{
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto &[name, count] : counts)
        sorted.emplace_back(-count, name);
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s\n", heading);
    for (const auto &[count, name] : sorted)
        std::printf("%8ld  %s\n", -count, name.c_str());
}

} // namespace

int main()
{
    std::map<std::string, long> sent, refused;
    long entries = 0, errors = 0, files = 0, filesWithout = 0;
    for (std::string name; std::getline(std::cin, name); ++files) {
        std::ifstream file(name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const sampler::formats::Imported imported = sampler::formats::importSignals(text.str(), name);
        for (const sampler::formats::Entry &entry : imported.entries) {
            ++entries;
            const auto *code = std::get_if<sampler::Scancode>(&entry.content);
            if (!sampler::formats::timingsOf(entry)) {
                ++refused["cannot be sent"];
                continue;
            }
            ++sent[code ? code->protocol : "raw"];
        }
        filesWithout += imported.entries.empty();
        for (const sampler::formats::EntryError &error : imported.errors) {
            errors += long(error.signalCount);
            refused[reasonOf(error.message)] += long(error.signalCount);
        }
    }
    long played = 0;
    for (const auto &[protocol, count] : sent)
        played += count;
    std::printf("%ld files, %ld of them without a signal read\n", files, filesWithout);
    std::printf("%ld entries read and sent, %ld refused: %.2f %% of %ld\n", played, entries - played + errors,
                100.0 * double(played) / double(std::max(1L, entries + errors)), entries + errors);
    printSorted(sent, "read and sent, by protocol:");
    printSorted(refused, "refused, by why:");
    return 0;
}
