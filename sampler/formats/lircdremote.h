#pragma once

// A remote of lircd.conf as read, and the timings that LIRC's daemon sends for its codes.

#include "failure.h"
#include "formats/entry.h"
#include "formats/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sampler::formats::lircd {

struct Code
{
    std::string_view name;
    std::size_t line = 0;
    std::vector<std::uint64_t> values;
};

struct RawCode
{
    std::string_view name;
    std::size_t line = 0;
    TimingsBuilder timings;
    bool bad = false;
};

using Pair = std::pair<std::uint64_t, std::uint64_t>;

struct Remote
{
    std::size_t line = 0;
    std::string_view name;
    std::string_view flags;
    std::map<std::string_view, std::uint64_t, std::less<>> numbers; // bits, gap, pre_data, ...
    std::map<std::string_view, Pair, std::less<>> pairs;            // header, one, zero, foot, ...
    std::vector<Code> codes;
    std::vector<RawCode> rawCodes;
    std::string problem; // the first thing that makes the whole remote unreadable
    std::size_t problemLine = 0;
    std::size_t codesLeftOut = 0; // past maxSignals, counted and not kept
    bool skippingValues = false;  // the raw values of a code left out

    bool roomForCode()
    {
        skippingValues = codes.size() + rawCodes.size() >= maxSignals;
        codesLeftOut += skippingValues;
        return !skippingValues;
    }

    void refuse(std::size_t at, std::string why)
    {
        if (problem.empty()) {
            problem = std::move(why);
            problemLine = at;
        }
    }
    std::uint64_t number(std::string_view key) const
    {
        const auto found = numbers.find(key);
        return found == numbers.end() ? 0 : found->second;
    }
    Pair pair(std::string_view key) const
    {
        const auto found = pairs.find(key);
        return found == pairs.end() ? Pair{} : found->second;
    }
};

// How lircd sends the bits of a remote's codes: its flag for the encoding, one of them at most.
enum class Encoding { pulseFirst, spaceFirst, biphase, rcmm, xmp, raw, unsent };

// The remote's encoding, or why the whole remote is not sent: as lircd would not send it, or as it
// describes its codes in a way that lircd cannot send.
Result<Encoding> checkRemote(const Remote &remote);

// The signals that refusing the whole remote refuses: every code it lists, kept or only counted.
std::size_t signalCount(const Remote &remote);

// One press of each of the remote's codes, in the order listed, as irsend SEND_ONCE has lircd send it
// right after it starts, handed to `keep` (a code that lircd cannot send as a failure that says why) until
// it returns false.
void sendPresses(const Remote &remote, Encoding encoding, const std::function<bool(const Code &, Result<Durations>)> &keep);

} // namespace sampler::formats::lircd
