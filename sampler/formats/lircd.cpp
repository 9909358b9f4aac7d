/*
 * Reads and writes LIRC's lircd.conf. readLircd walks the text line by line with a small state
 * machine (outside a remote, in a remote, in its codes, in its raw codes), gathering one Remote's
 * parameters, codes and raw timings. At "end remote" it hands the Remote to finishRemote, which
 * checks it with checkRemote, keeps its raw codes as read and has sendPresses turn each encoded
 * code into timings. All failures and signals go into one Imported, whose full flag stops both the
 * press loop and the line loop. writeLircd goes the other way, writing one RAW_CODES remote for
 * each carrier among the entries.
 */
#include "formats/lircd.h"

#include "formats/lircdremote.h"
#include "formats/text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sampler::formats {
namespace {

using namespace lircd;

// Written as the "gap" line of every remote that writeLircd emits.
constexpr std::uint32_t trailingGap = 100000; // microseconds; the gap of an exported remote
constexpr std::uint32_t lircdDefaultCarrier = 38000; // Hz

constexpr std::string_view numberKeys[] = {"bits",       "pre_data_bits", "pre_data",        "post_data_bits", "post_data",
                                           "gap",        "frequency",     "ptrail",          "plead",          "toggle_bit",
                                           "repeat_bit", "min_repeat",    "toggle_bit_mask", "toggle_mask",    "rc6_mask",
                                           "repeat_mask", "repeat_gap"};
constexpr std::string_view pairKeys[] = {"header", "one", "zero", "two", "three", "foot", "pre", "post", "repeat"};

std::string remoteName(const Remote &remote)
{
    // The name is cut to 40 characters so that a hostile name cannot blow up every message it
    // appears in.
    return "remote \"" + std::string(remote.name.substr(0, 40)) + "\"";
}

void finishRemote(Remote &remote, std::string_view file, Imported &imported)
{
    const Result<Encoding> encoding = checkRemote(remote);
    if (const auto *failure = std::get_if<Failure>(&encoding)) {
        // A refused parameter sets remote.problem, which checkRemote reports first, so the message
        // points at that parameter's line; otherwise it points at "begin remote". The whole
        // remote's signalCount is counted as failed.
        imported.fail(file, remote.problem.empty() ? remote.line : remote.problemLine,
                      remoteName(remote) + ": " + failure->message, signalCount(remote));
        return;
    }
    // Codes beyond the room a remote has were dropped while reading; the remote is still sent,
    // with one note for how many were left out.
    if (remote.codesLeftOut > 0)
        imported.fail(file, remote.line,
                      remoteName(remote) + ": more than " + std::to_string(maxSignals) + " codes; the last "
                          + std::to_string(remote.codesLeftOut) + " not read",
                      remote.codesLeftOut);
    // lircd sends a remote that names no carrier, or a carrier of 0, at its default of 38 kHz.
    std::optional<std::uint32_t> carrier = lircdDefaultCarrier;
    // For example, frequency 36000 gives a carrier of 36000, frequency 0 or none keeps 38000, and
    // a value above maxCarrier leaves the carrier unknown.
    if (const std::uint64_t frequency = remote.number("frequency"); frequency > maxCarrier)
        carrier.reset();
    else if (frequency > 0)
        carrier = std::uint32_t(frequency);
    // Raw and encoded codes share this: a failure is reported at the code's own line, otherwise
    // the durations become a signal with the remote's carrier.
    const auto keep = [&](std::string_view name, std::size_t line, Result<Durations> durations) {
        if (auto *failure = std::get_if<Failure>(&durations))
            imported.fail(file, line, "\"" + std::string(name.substr(0, 40)) + "\": " + failure->message);
        else
            imported.add({std::string(name), std::string(file), line,
                          Signal{std::get<Durations>(std::move(durations)), carrier, std::nullopt}});
    };
    // A raw code marked bad was already reported while its values were read.
    for (RawCode &code : remote.rawCodes) {
        if (!code.bad)
            keep(code.name, code.line, code.timings.finish());
    }
    // A press that fails may have been built up to the most a signal holds: it is counted so, so that a
    // hostile remote of long refused presses ends as soon as one of long kept presses does.
    std::size_t built = imported.values, sent = 0;
    sendPresses(remote, std::get<Encoding>(encoding), [&](const Code &code, Result<Durations> durations) {
        const auto *timings = std::get_if<Durations>(&durations);
        built += timings ? timings->size() : maxSignalValues;
        keep(code.name, code.line, std::move(durations));
        ++sent;
        // The first time the count passes maxImportValues, the codes not yet sent are reported in
        // one message; setting full makes the callback return false, which ends sendPresses and
        // also readLircd's loop.
        if (!imported.full && built > maxImportValues) {
            imported.fail(file, code.line,
                          remoteName(remote) + ": its presses hold more than " + std::to_string(maxImportValues)
                              + " pulses and spaces in all; the rest is not read",
                          remote.codes.size() - sent);
            imported.full = true;
        }
        return !imported.full;
    });
}

// found[0] is the key. A "name" with no value is ignored, a bare "flags" clears the flags, and a
// number or pair key whose values are missing or unreadable refuses the remote. A repeated key
// overwrites the earlier value.
void readParameter(Remote &remote, std::span<const std::string_view> found, std::size_t line)
{
    const std::string_view key = found[0];
    if (key == "name" && found.size() >= 2) {
        remote.name = found[1];
    } else if (key == "flags") {
        remote.flags = found.size() >= 2 ? found[1] : std::string_view();
    } else if (std::ranges::find(numberKeys, key) != std::end(numberKeys)) {
        const std::optional<std::uint64_t> value = found.size() >= 2 ? lircNumber(found[1]) : std::nullopt;
        if (!value)
            remote.refuse(line, std::string(key) + " needs a number");
        else
            remote.numbers[key] = *value;
    } else if (std::ranges::find(pairKeys, key) != std::end(pairKeys)) {
        const std::optional<std::uint64_t> pulse = found.size() >= 3 ? lircNumber(found[1]) : std::nullopt;
        const std::optional<std::uint64_t> space = found.size() >= 3 ? lircNumber(found[2]) : std::nullopt;
        // Both halves of a pair must read as numbers and lie within maxDuration.
        if (!pulse || !space || *pulse > maxDuration || *space > maxDuration)
            remote.refuse(line, std::string(key) + " needs a pulse and a space");
        else
            remote.pairs[key] = {*pulse, *space};
    }
    // Everything else (eps, aeps, ignore_mask, suppress_repeat, ...) tells a receiver how to listen.
}

// A name that lircd reads whole: one word, with no "#", which starts a comment anywhere on a line.
std::string lircdName(std::string_view name)
{
    // readLircd cuts each line at its first "#", so a name like "a#b" is written as "a_b" to
    // survive being read back.
    std::string word = oneWord(name);
    std::replace(word.begin(), word.end(), '#', '_');
    return word;
}

} // namespace

bool isLircdLine(std::string_view line)
{
    // The line is taken as it stands: a trailing comment or any third word makes it fail.
    return words(line) == std::vector<std::string_view>{"begin", "remote"};
}

Imported readLircd(std::string_view text, std::string_view file)
{
    enum class Block { none, remote, codes, rawCodes };
    Imported imported;
    Lines lines(text);
    std::string_view line;
    Block block = Block::none;
    Remote remote;
    while (!imported.full && lines.next(line)) {
        // The comment is cut before the line is split, so "#" ends a line even in the middle of a
        // word.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const std::vector<std::string_view> found = words(line);
        // "begin" and "end" count only on a line of exactly two words.
        const bool begin = found.size() == 2 && found[0] == "begin";
        const bool end = found.size() == 2 && found[0] == "end";
        if (begin && found[1] == "remote") {
            // A new "begin remote" while one is open reports the open one whole, without sending
            // it, and starts afresh.
            if (block != Block::none)
                imported.fail(file, remote.line, remoteName(remote) + " is never closed by \"end remote\"", signalCount(remote));
            remote = Remote();
            remote.line = lines.number();
            block = Block::remote;
            continue;
        }
        switch (block) {
        case Block::none:
            // Each stray line is reported on its own, and reading goes on.
            imported.fail(file, lines.number(), "a line outside \"begin remote\" ... \"end remote\"");
            break;
        case Block::remote:
            if (end && found[1] == "remote") {
                finishRemote(remote, file, imported);
                block = Block::none;
            } else if (begin && found[1] == "codes") {
                block = Block::codes;
            } else if (begin && found[1] == "raw_codes") {
                block = Block::rawCodes;
            } else {
                readParameter(remote, found, lines.number());
            }
            break;
        case Block::codes:
            if (end && found[1] == "codes") {
                block = Block::remote;
            } else {
                // A code takes its name and at most 64 values. One unreadable value clears them
                // all, so the code is reported just as a name with no value is. Only codes that
                // fit remote.roomForCode() are kept.
                Code code{found[0], lines.number(), {}};
                for (std::size_t at = 1; at < found.size() && at <= 64; ++at) {
                    const std::optional<std::uint64_t> value = lircNumber(found[at]);
                    if (!value) {
                        code.values.clear();
                        break;
                    }
                    code.values.push_back(*value);
                }
                if (code.values.empty())
                    imported.fail(file, lines.number(), "\"" + std::string(found[0].substr(0, 40)) + "\" needs a code number");
                else if (remote.roomForCode())
                    remote.codes.push_back(std::move(code));
            }
            break;
        case Block::rawCodes:
            if (end && found[1] == "raw_codes") {
                block = Block::remote;
            } else if (found[0] == "name") {
                if (remote.roomForCode()) {
                    remote.rawCodes.emplace_back();
                    // A "name" line with no word after it gives a raw code with an empty name.
                    remote.rawCodes.back().name = found.size() > 1 ? found[1] : std::string_view();
                    remote.rawCodes.back().line = lines.number();
                }
            } else if (remote.skippingValues) {
                // While the remote's skippingValues is set, value lines are passed over without
                // any report.
                continue;
            } else if (remote.rawCodes.empty()) {
                imported.fail(file, lines.number(), "raw values before the first \"name\"");
            } else if (RawCode &code = remote.rawCodes.back(); !code.bad) {
                for (const std::string_view word : found) {
                    const std::optional<std::uint64_t> value = lircNumber(word);
                    Result<void> failure = value ? code.timings.add(*value)
                                                 : unreadable("\"" + std::string(word.substr(0, 20)) + "\" is not a number");
                    if (failure) {
                        imported.fail(file, lines.number(),
                                      "\"" + std::string(code.name.substr(0, 40)) + "\": " + failure->message);
                        code.bad = true;
                        break;
                    }
                }
            }
            break;
        }
    }
    // Text that ends inside a remote, even inside its codes, reports that remote whole instead of
    // sending it.
    if (block != Block::none)
        imported.fail(file, remote.line, remoteName(remote) + " is never closed by \"end remote\"", signalCount(remote));
    return imported;
}

std::string writeLircd(std::span<const Entry> entries)
{
    // std::map keeps carriers ascending, so the remotes come out in carrier order, while entries
    // keep their input order within each one.
    std::map<std::uint32_t, std::vector<std::size_t>> byCarrier;
    for (std::size_t index = 0; index < entries.size(); ++index)
        byCarrier[carrierOf(entries[index])].push_back(index);
    // Names are indexed by the entry's position, like the indices gathered above.
    const std::vector<std::string> names = uniqueNames(entries, lircdName);
    std::string out;
    for (const auto &[carrier, indices] : byCarrier) {
        // A lone carrier gets the plain name; with several, each name carries its carrier in Hz.
        const std::string name = byCarrier.size() == 1 ? "quorvane" : "quorvane_" + std::to_string(carrier);
        out += "begin remote\n  name  " + name + "\n  flags RAW_CODES\n  eps 30\n  aeps 100\n  frequency " + std::to_string(carrier)
             + "\n  gap " + std::to_string(trailingGap) + "\n  begin raw_codes\n";
        for (const std::size_t index : indices) {
            out += "    name " + names[index] + '\n';
            // An entry without timings still gets its name line, with no values under it.
            const Durations timings = timingsOf(entries[index]).value_or(Durations{});
            for (std::size_t at = 0; at < timings.size(); ++at)
                out += (at % 8 == 0 ? "      " : " ") + std::to_string(timings[at]) + (at % 8 == 7 || at + 1 == timings.size() ? "\n" : "");
        }
        out += "  end raw_codes\nend remote\n";
    }
    return out;
}

} // namespace sampler::formats
