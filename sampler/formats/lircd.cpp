#include "formats/lircd.h"

#include "formats/text.h"

#include <algorithm>
#include <map>

namespace sampler::formats {
namespace {

constexpr std::uint32_t trailingGap = 100000; // microseconds; the gap of an exported remote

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
    std::map<std::string_view, Pair, std::less<>> pairs;            // header, one, zero, pre, post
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

constexpr std::string_view numberKeys[] = {"bits", "pre_data_bits", "pre_data", "post_data_bits", "post_data",
                                           "gap", "frequency", "ptrail", "plead"};
constexpr std::string_view pairKeys[] = {"header", "one", "zero", "pre", "post"};
// Parameters that change the frame we cannot build: the remote is skipped rather than sent wrong.
constexpr std::string_view refusedKeys[] = {"foot", "toggle_mask", "rc6_mask", "shift"};

std::string remoteName(const Remote &remote)
{
    return "remote \"" + std::string(remote.name.substr(0, 40)) + "\"";
}

// Pulses and spaces, a pulse first; values of a kind in a row add up, and zeros are left out.
class FrameTimings
{
public:
    void add(bool pulse, std::uint64_t microseconds)
    {
        if (microseconds == 0 || (m_values.empty() && !pulse))
            return;
        if (!m_values.empty() && pulse == m_lastPulse)
            m_values.back() += microseconds;
        else
            m_values.push_back(microseconds);
        m_lastPulse = pulse;
    }
    void add(Pair pair)
    {
        add(true, pair.first);
        add(false, pair.second);
    }
    void bits(const Remote &remote, std::uint64_t value, std::uint64_t count, bool reverse)
    {
        for (std::uint64_t bit = 0; bit < count; ++bit) {
            const std::uint64_t at = reverse ? bit : count - 1 - bit;
            add(remote.pair((value >> at) & 1 ? "one" : "zero"));
        }
    }
    std::vector<std::uint64_t> finish()
    {
        if (!m_values.empty() && !m_lastPulse)
            m_values.pop_back();
        return std::move(m_values);
    }

private:
    std::vector<std::uint64_t> m_values;
    bool m_lastPulse = false;
};

bool fits(std::uint64_t value, std::uint64_t bits)
{
    return bits >= 64 || value >> bits == 0;
}

Result<Durations> spaceEncoded(const Remote &remote, const Code &code, bool reverse, bool constantLength)
{
    TimingsBuilder timings;
    const std::uint64_t bits = remote.number("bits");
    for (std::size_t index = 0; index < code.values.size(); ++index) {
        if (!fits(code.values[index], bits))
            return unreadable("the code has more than " + std::to_string(bits) + " bits");
        FrameTimings frame;
        frame.add(remote.pair("header"));
        frame.add(true, remote.number("plead"));
        frame.bits(remote, remote.number("pre_data"), remote.number("pre_data_bits"), reverse);
        frame.add(remote.pair("pre"));
        frame.bits(remote, code.values[index], bits, reverse);
        frame.add(remote.pair("post"));
        frame.bits(remote, remote.number("post_data"), remote.number("post_data_bits"), reverse);
        frame.add(true, remote.number("ptrail"));
        const std::vector<std::uint64_t> values = frame.finish();
        if (values.empty())
            return unreadable("the frame has no pulse");
        std::uint64_t length = 0;
        for (const std::uint64_t value : values) {
            if (auto failure = timings.add(value))
                return std::move(*failure);
            length += value;
        }
        if (index + 1 < code.values.size()) {
            const std::uint64_t gap = remote.number("gap");
            if (auto failure = timings.add(constantLength ? std::max<std::uint64_t>(gap > length ? gap - length : 0, 1) : gap))
                return unreadable("several values need a gap: " + failure->message);
        }
    }
    return timings.finish();
}

void finishRemote(Remote &remote, std::string_view file, Imported &imported)
{
    bool reverse = false, constantLength = false, spaceEncoding = false, raw = false;
    for (const std::string_view flag : fields(remote.flags, '|')) {
        if (flag == "RAW_CODES")
            raw = true;
        else if (flag == "SPACE_ENC")
            spaceEncoding = true;
        else if (flag == "CONST_LENGTH")
            constantLength = true;
        else if (flag == "REVERSE")
            reverse = true;
        else if (flag != "NO_HEAD_REP" && flag != "NO_FOOT_REP" && flag != "REPEAT_HEADER" && !flag.empty())
            remote.refuse(remote.line, "flag " + std::string(flag.substr(0, 20)) + " is not read");
    }
    for (const std::string_view key : {"bits", "pre_data_bits", "post_data_bits"}) {
        if (remote.number(key) > 64)
            remote.refuse(remote.line, std::string(key) + " above 64");
    }
    if (!remote.codes.empty() && !spaceEncoding)
        remote.refuse(remote.line, "codes without SPACE_ENC are not read");
    if (!remote.codes.empty() && (!remote.pairs.contains("one") || !remote.pairs.contains("zero") || !remote.number("bits")))
        remote.refuse(remote.line, "a SPACE_ENC remote needs bits, one and zero");
    if (!remote.rawCodes.empty() && !raw && !remote.flags.empty())
        remote.refuse(remote.line, "raw codes in a remote without RAW_CODES");
    if (!remote.problem.empty()) {
        imported.fail(file, remote.problemLine, remoteName(remote) + ": " + remote.problem + "; skipped");
        return;
    }
    if (remote.codesLeftOut > 0)
        imported.fail(file, remote.line, remoteName(remote) + ": more than " + std::to_string(maxSignals) + " codes; the last "
                                             + std::to_string(remote.codesLeftOut) + " not read");
    std::optional<std::uint32_t> carrier;
    if (const std::uint64_t frequency = remote.number("frequency"); frequency > 0 && frequency <= maxCarrier)
        carrier = std::uint32_t(frequency);
    const auto keep = [&](std::string_view name, std::size_t line, Result<Durations> durations) {
        if (auto *failure = std::get_if<Failure>(&durations))
            imported.fail(file, line, "\"" + std::string(name.substr(0, 40)) + "\": " + failure->message);
        else
            imported.add({std::string(name), std::string(file), line,
                          Signal{std::get<Durations>(std::move(durations)), carrier, std::nullopt}});
    };
    for (RawCode &code : remote.rawCodes) {
        if (!code.bad)
            keep(code.name, code.line, code.timings.finish());
    }
    for (const Code &code : remote.codes)
        keep(code.name, code.line, spaceEncoded(remote, code, reverse, constantLength));
}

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
        if (!pulse || !space || *pulse > maxDuration || *space > maxDuration)
            remote.refuse(line, std::string(key) + " needs a pulse and a space");
        else
            remote.pairs[key] = {*pulse, *space};
    } else if (std::ranges::find(refusedKeys, key) != std::end(refusedKeys)) {
        remote.refuse(line, std::string(key) + " is not read");
    }
    // Everything else (eps, aeps, repeat, toggle_bit_mask, min_repeat, ...) tells a receiver how to
    // listen or a sender how to hold a key; one frame does not need it.
}

// A name that lircd reads whole: one word, with no "#", which starts a comment anywhere on a line.
std::string lircdName(std::string_view name)
{
    std::string word = oneWord(name);
    std::replace(word.begin(), word.end(), '#', '_');
    return word;
}

} // namespace

bool isLircdLine(std::string_view line)
{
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
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const std::vector<std::string_view> found = words(line);
        const bool begin = found.size() == 2 && found[0] == "begin";
        const bool end = found.size() == 2 && found[0] == "end";
        if (begin && found[1] == "remote") {
            if (block != Block::none)
                imported.fail(file, remote.line, remoteName(remote) + " is never closed by \"end remote\"; skipped");
            remote = Remote();
            remote.line = lines.number();
            block = Block::remote;
            continue;
        }
        switch (block) {
        case Block::none:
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
                    remote.rawCodes.back().name = found.size() > 1 ? found[1] : std::string_view();
                    remote.rawCodes.back().line = lines.number();
                }
            } else if (remote.skippingValues) {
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
    if (block != Block::none)
        imported.fail(file, remote.line, remoteName(remote) + " is never closed by \"end remote\"; skipped");
    return imported;
}

std::string writeLircd(std::span<const Entry> entries)
{
    std::map<std::uint32_t, std::vector<std::size_t>> byCarrier;
    for (std::size_t index = 0; index < entries.size(); ++index)
        byCarrier[carrierOf(entries[index])].push_back(index);
    const std::vector<std::string> names = uniqueNames(entries, lircdName);
    std::string out;
    for (const auto &[carrier, indices] : byCarrier) {
        const std::string name = byCarrier.size() == 1 ? "quorvane" : "quorvane_" + std::to_string(carrier);
        out += "begin remote\n  name  " + name + "\n  flags RAW_CODES\n  eps 30\n  aeps 100\n  frequency " + std::to_string(carrier)
             + "\n  gap " + std::to_string(trailingGap) + "\n  begin raw_codes\n";
        for (const std::size_t index : indices) {
            out += "    name " + names[index] + '\n';
            const Durations timings = timingsOf(entries[index]).value_or(Durations{});
            for (std::size_t at = 0; at < timings.size(); ++at)
                out += (at % 8 == 0 ? "      " : " ") + std::to_string(timings[at]) + (at % 8 == 7 || at + 1 == timings.size() ? "\n" : "");
        }
        out += "  end raw_codes\nend remote\n";
    }
    return out;
}

} // namespace sampler::formats
