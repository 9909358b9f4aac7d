#include "formats/lircdremote.h"

#include <algorithm>
#include <bit>

namespace sampler::formats::lircd {
namespace {


struct EncodingFlag
{
    std::string_view flag;
    unsigned lircValue; // the flag's bit in LIRC's own flags, one for RC5 and its old name SHIFT_ENC
    Encoding encoding;
};
// GRUNDIG, BO and SERIAL remotes lircd receives but does not send.
constexpr EncodingFlag encodingFlags[] = {
    {"RAW_CODES", 0x1, Encoding::raw},
    {"RC5", 0x2, Encoding::biphase},
    {"SHIFT_ENC", 0x2, Encoding::biphase},
    {"RC6", 0x4, Encoding::biphase},
    {"RCMM", 0x8, Encoding::rcmm},
    {"SPACE_ENC", 0x10, Encoding::pulseFirst},
    {"SPACE_FIRST", 0x20, Encoding::spaceFirst},
    {"GRUNDIG", 0x80, Encoding::unsent},
    {"BO", 0x100, Encoding::unsent},
    {"SERIAL", 0x200, Encoding::unsent},
    {"XMP", 0x400, Encoding::xmp},
};
constexpr std::string_view otherFlags[] = {"REVERSE", "CONST_LENGTH", "NO_HEAD_REP", "NO_FOOT_REP", "REPEAT_HEADER"};

bool hasFlag(const Remote &remote, std::string_view flag)
{
    const std::vector<std::string_view> flags = fields(remote.flags, '|');
    return std::ranges::find(flags, flag) != flags.end();
}

bool hasPair(const Remote &remote, std::string_view key)
{
    const Pair pair = remote.pair(key);
    return pair.first > 0 && pair.second > 0;
}

std::uint64_t lowBits(std::uint64_t value, std::uint64_t bits)
{
    return bits >= 64 ? value : value & ((std::uint64_t(1) << bits) - 1);
}

std::uint64_t reversed(std::uint64_t value, std::uint64_t bits)
{
    std::uint64_t out = 0;
    for (std::uint64_t bit = 0; bit < bits; ++bit)
        out = out << 1 | ((value >> bit) & 1);
    return out;
}

// lircd's send buffer: a pulse or space follows one of its kind by adding up with it, a space before
// the first pulse is dropped, and so is the space at the end. A pulse or space of 0 still closes the one
// before it, as in lircd, whatever that does to the alternation.
class SendBuffer
{
public:
    void pulse(std::uint64_t microseconds)
    {
        if (m_pendingPulse > 0) {
            m_pendingPulse += microseconds;
            return;
        }
        if (m_pendingSpace > 0)
            m_values.push_back(std::exchange(m_pendingSpace, 0));
        m_pendingPulse = microseconds;
    }
    void space(std::uint64_t microseconds)
    {
        if (m_values.empty() && m_pendingPulse == 0)
            return;
        if (m_pendingSpace > 0) {
            m_pendingSpace += microseconds;
            return;
        }
        if (m_pendingPulse > 0)
            m_values.push_back(std::exchange(m_pendingPulse, 0));
        m_pendingSpace = microseconds;
    }
    void pulseIfAny(std::uint64_t microseconds)
    {
        if (microseconds > 0)
            pulse(microseconds);
    }
    void pulseSpace(Pair pair)
    {
        pulse(pair.first);
        space(pair.second);
    }
    std::vector<std::uint64_t> finish()
    {
        if (m_pendingPulse > 0)
            m_values.push_back(m_pendingPulse);
        if (!m_values.empty() && m_values.size() % 2 == 0)
            m_values.pop_back();
        return std::move(m_values);
    }

private:
    std::vector<std::uint64_t> m_values;
    std::uint64_t m_pendingPulse = 0;
    std::uint64_t m_pendingSpace = 0;
};

// A remote as lircd sends it after loading it: its codes' bits in the order sent, and the toggle bits as
// they stand at the first press after lircd starts.
class Sender
{
public:
    Sender(const Remote &remote, Encoding encoding)
        : m_remote(remote)
        , m_encoding(encoding)
        , m_reverse(hasFlag(remote, "REVERSE"))
        , m_constantLength(hasFlag(remote, "CONST_LENGTH"))
        , m_allBits(remote.number("pre_data_bits") + remote.number("bits") + remote.number("post_data_bits"))
        , m_toggleMask(remote.number("toggle_mask"))
        , m_rc6Mask(remote.number("rc6_mask"))
        , m_toggleBitMask(remote.number("toggle_bit_mask"))
    {
        // The obsolete toggle_bit counts from 1 at the frame's first bit; on an RC6 remote it also marks
        // the bit of double length.
        const std::uint64_t toggleBit = std::max(remote.number("toggle_bit"), remote.number("repeat_bit"));
        if (toggleBit > 0) {
            const std::uint64_t bit = maskAt(toggleBit - 1);
            if (hasFlag(remote, "RC6") && m_rc6Mask == 0)
                m_rc6Mask = bit;
            if (m_toggleBitMask == 0)
                m_toggleBitMask = bit;
        }
        // lircd starts from the first code's toggle bits, cleared, and flips them before each press.
        if (m_toggleBitMask != 0 && !remote.codes.empty()) {
            const std::uint64_t bits = remote.number("bits");
            std::uint64_t first = lowBits(remote.codes.front().values.front(), bits);
            first = m_reverse ? reversed(first, bits) : first;
            m_toggleState = first & m_toggleBitMask;
            if (m_toggleState != 0)
                m_toggleState ^= m_toggleBitMask;
        }
        m_toggleState ^= m_toggleBitMask;
    }

    // One press, as irsend SEND_ONCE has lircd send it: the code's first value, then min_repeat repeats
    // (one at least for a code of several values) that take turns with its other values, the repeat code
    // in their place where the remote has one.
    Result<Durations> send(const Code &code) const
    {
        const std::uint64_t bits = m_remote.number("bits");
        for (const std::uint64_t value : code.values) {
            if (!fits(value, bits))
                return unreadable("the code has more than " + std::to_string(bits) + " bits");
        }
        TimingsBuilder timings;
        const std::vector<std::size_t> frames = pressFrames(code.values.size());
        for (std::size_t index = 0; index < frames.size(); ++index) {
            const bool repeat = index > 0;
            const bool repeatCode = repeat && hasPair(m_remote, "repeat");
            const std::vector<std::uint64_t> values = repeatCode ? repeatFrame() : frame(code.values[frames[index]], index);
            if (values.empty())
                return unreadable("the frame has no pulse");
            std::uint64_t length = 0;
            for (const std::uint64_t value : values) {
                if (auto failure = timings.add(value))
                    return std::move(*failure);
                length += value;
            }
            // With NO_HEAD_REP, lircd keeps the first frame's header out of CONST_LENGTH's count.
            if (!repeat && m_constantLength && hasFlag(m_remote, "NO_HEAD_REP") && hasPair(m_remote, "header"))
                length -= std::min(length, m_remote.pair("header").first + m_remote.pair("header").second);
            if (index + 1 < frames.size()) {
                if (auto failure = timings.add(gapBehind(length, repeat)))
                    return unreadable("the gap between frames: " + failure->message);
            }
        }
        return timings.finish();
    }

private:
    static bool fits(std::uint64_t value, std::uint64_t bits) { return bits >= 64 || value >> bits == 0; }

    // Which of a code's values each frame of a press sends, counted down as lircd counts its repeats.
    std::vector<std::size_t> pressFrames(std::size_t values) const
    {
        std::vector<std::size_t> frames{0};
        auto countdown = std::int64_t(std::min<std::uint64_t>(m_remote.number("min_repeat"), maxSignalValues));
        if (values == 1 && countdown == 0)
            return frames;
        std::optional<std::size_t> next;
        if (values > 1)
            next = 1;
        do {
            if (values == 1 || next == values - 1)
                --countdown;
            frames.push_back(next.value_or(0));
            // Each frame is a pulse and a gap at least: more than this never fits in one signal.
            if (frames.size() >= maxSignalValues / 2)
                break;
            if (values > 1) {
                next = next ? *next + 1 : 1;
                if (*next == values)
                    next = m_encoding == Encoding::xmp ? std::optional<std::size_t>(1) : std::nullopt;
            }
        } while (countdown > 0);
        return frames;
    }

    std::uint64_t gapBehind(std::uint64_t length, bool repeat) const
    {
        const std::uint64_t gap = m_remote.number("gap");
        if (repeat && m_remote.number("repeat_gap") > 0 && hasPair(m_remote, "repeat"))
            return m_remote.number("repeat_gap");
        if (m_constantLength)
            return std::max<std::uint64_t>(gap > length ? gap - length : 0, 1);
        return gap;
    }

    // The bit of the masks that stands for the frame's bit at `position`, counted from its first bit
    // over pre_data, the code and post_data.
    std::uint64_t maskAt(std::uint64_t position) const
    {
        const std::uint64_t shift = m_allBits - 1 - position;
        return position < m_allBits && shift < 64 ? std::uint64_t(1) << shift : 0;
    }

    std::vector<std::uint64_t> repeatFrame() const
    {
        SendBuffer buffer;
        if (hasFlag(m_remote, "REPEAT_HEADER") && hasPair(m_remote, "header"))
            buffer.pulseSpace(m_remote.pair("header"));
        buffer.pulseIfAny(m_remote.number("plead"));
        buffer.pulseSpace(m_remote.pair("repeat"));
        buffer.pulseIfAny(m_remote.number("ptrail"));
        return buffer.finish();
    }

    // The frame of the code's value at `index`: lircd flips the bits of toggle_mask in every second
    // frame, and of repeat_mask in each repeat.
    std::vector<std::uint64_t> frame(std::uint64_t code, std::size_t index) const
    {
        const Remote &remote = m_remote;
        const bool repeat = index > 0, toggled = index % 2 == 1;
        const std::uint64_t preBits = remote.number("pre_data_bits"), bits = remote.number("bits");
        const std::uint64_t postBits = remote.number("post_data_bits");
        const auto order = [&](std::uint64_t value, std::uint64_t count) { return m_reverse ? reversed(value, count) : value; };
        SendBuffer buffer;
        if (hasPair(remote, "header") && !(repeat && hasFlag(remote, "NO_HEAD_REP")))
            buffer.pulseSpace(remote.pair("header"));
        buffer.pulseIfAny(remote.number("plead"));
        if (preBits > 0) {
            data(buffer, order(remote.number("pre_data"), preBits), preBits, 0, toggled);
            if (hasPair(remote, "pre"))
                buffer.pulseSpace(remote.pair("pre"));
        }
        data(buffer, order(code, bits) ^ (repeat ? remote.number("repeat_mask") : 0), bits, preBits, toggled);
        if (postBits > 0) {
            if (hasPair(remote, "post"))
                buffer.pulseSpace(remote.pair("post"));
            data(buffer, order(remote.number("post_data"), postBits), postBits, preBits + bits, toggled);
        }
        buffer.pulseIfAny(remote.number("ptrail"));
        if (hasPair(remote, "foot") && !(repeat && hasFlag(remote, "NO_FOOT_REP"))) {
            buffer.space(remote.pair("foot").second);
            buffer.pulse(remote.pair("foot").first);
        }
        return buffer.finish();
    }

    // `count` bits of `value`, the most significant first, the first of them at `done` in the frame.
    void data(SendBuffer &buffer, std::uint64_t value, std::uint64_t count, std::uint64_t done, bool toggled) const
    {
        const Remote &remote = m_remote;
        if (m_encoding == Encoding::rcmm) {
            constexpr std::string_view symbols[] = {"zero", "one", "two", "three"};
            for (std::uint64_t at = count; at >= 2; at -= 2)
                buffer.pulseSpace(remote.pair(symbols[(value >> (at - 2)) & 3]));
            return;
        }
        if (m_encoding == Encoding::xmp) {
            for (std::uint64_t at = count; at >= 4; at -= 4) {
                buffer.pulse(remote.pair("zero").first);
                buffer.space(remote.pair("zero").second + ((value >> (at - 4)) & 15) * remote.pair("one").second);
            }
            return;
        }
        const bool oneToggleBit = std::popcount(m_toggleBitMask) == 1;
        for (std::uint64_t at = 0; at < count; ++at) {
            const std::uint64_t mask = maskAt(done + at);
            bool one = (value >> (count - 1 - at)) & 1;
            if (mask & m_toggleBitMask)
                one = oneToggleBit ? (m_toggleState & mask) != 0 : one != ((m_toggleState & mask) != 0);
            if (mask & m_toggleMask && toggled)
                one = !one;
            const Pair pair = remote.pair(one ? "one" : "zero");
            const std::uint64_t times = mask & m_rc6Mask ? 2 : 1;
            // Biphase sends a 1 as a space, then a pulse, and a 0 the other way round.
            if (m_encoding == Encoding::spaceFirst || (one && m_encoding == Encoding::biphase)) {
                buffer.space(times * pair.second);
                buffer.pulse(times * pair.first);
            } else {
                buffer.pulse(times * pair.first);
                buffer.space(times * pair.second);
            }
        }
    }

    const Remote &m_remote;
    Encoding m_encoding;
    bool m_reverse;
    bool m_constantLength;
    std::uint64_t m_allBits;
    std::uint64_t m_toggleMask;
    std::uint64_t m_rc6Mask;
    std::uint64_t m_toggleBitMask;
    std::uint64_t m_toggleState = 0;
};

// The encoding of the remote's flags, or why lircd would not send its codes as the flags say.
Result<Encoding> encodingOf(const Remote &remote)
{
    std::optional<EncodingFlag> found;
    for (const std::string_view flag : fields(remote.flags, '|')) {
        const auto *known = std::ranges::find(encodingFlags, flag, &EncodingFlag::flag);
        if (known != std::end(encodingFlags)) {
            if (found && found->lircValue != known->lircValue)
                return unreadable("flags " + std::string(found->flag) + " and " + std::string(flag) + " are two encodings");
            found = *known;
        } else if (!flag.empty() && std::ranges::find(otherFlags, flag) == std::end(otherFlags)) {
            return unreadable("flag " + std::string(flag.substr(0, 20)) + " is none of LIRC's");
        }
    }
    // Without a flag for it, lircd sends a code's bits as it sends SPACE_ENC's; an rc6_mask makes them
    // biphase.
    const Encoding encoding = found ? found->encoding : Encoding::pulseFirst;
    if (remote.number("rc6_mask") != 0 && (encoding == Encoding::pulseFirst || encoding == Encoding::spaceFirst))
        return Encoding::biphase;
    return encoding;
}

std::string_view encodingFlagOf(const Remote &remote)
{
    for (const std::string_view flag : fields(remote.flags, '|')) {
        if (std::ranges::find(encodingFlags, flag, &EncodingFlag::flag) != std::end(encodingFlags))
            return flag;
    }
    return {};
}

// Why lircd cannot send the remote's codes as the remote describes them; nothing when it can.
std::optional<std::string> codesProblem(const Remote &remote, Encoding encoding)
{
    const auto given = [&](std::string_view key) { return remote.pair(key) != Pair{}; };
    if (!given("one") && !given("zero") && !given("two") && !given("three"))
        return "a driver's own remote: its codes carry no timings";
    if (encoding == Encoding::unsent)
        return "LIRC receives " + std::string(encodingFlagOf(remote)) + " remotes but does not send them";
    if (encoding == Encoding::raw)
        return "codes in a remote of RAW_CODES";
    for (const std::string_view key : {"bits", "pre_data_bits", "post_data_bits"}) {
        if (remote.number(key) > 64)
            return std::string(key) + " above 64";
    }
    const std::uint64_t preBits = remote.number("pre_data_bits"), bits = remote.number("bits");
    const std::uint64_t allBits = preBits + bits + remote.number("post_data_bits");
    if (!remote.pairs.contains("one") || !remote.pairs.contains("zero"))
        return "a remote of codes needs one and zero";
    if (encoding == Encoding::rcmm && (!remote.pairs.contains("two") || !remote.pairs.contains("three")))
        return "an RCMM remote needs two and three";
    if (encoding == Encoding::rcmm && (preBits % 2 || bits % 2 || allBits % 2))
        return "RCMM sends bits in pairs: pre_data_bits, bits and post_data_bits must be even";
    if (encoding == Encoding::xmp && (preBits % 4 || bits % 4 || allBits % 4))
        return "XMP sends bits in fours: pre_data_bits, bits and post_data_bits must be multiples of 4";
    const std::uint64_t toggleBit = std::max(remote.number("toggle_bit"), remote.number("repeat_bit"));
    if (toggleBit > allBits)
        return "toggle_bit " + std::to_string(toggleBit) + " is past the frame's " + std::to_string(allBits) + " bits";
    const bool masked = toggleBit || remote.number("toggle_bit_mask") || remote.number("toggle_mask") || remote.number("rc6_mask");
    if (masked && allBits > 64 && encoding != Encoding::rcmm && encoding != Encoding::xmp)
        return "masks over a frame of " + std::to_string(allBits) + " bits, more than LIRC's 64";
    return std::nullopt;
}

} // namespace

std::size_t signalCount(const Remote &remote)
{
    return remote.codes.size() + std::size_t(std::ranges::count(remote.rawCodes, false, &RawCode::bad)) + remote.codesLeftOut;
}

Result<Encoding> checkRemote(const Remote &remote)
{
    if (!remote.problem.empty())
        return unreadable(remote.problem);
    Result<Encoding> encoding = encodingOf(remote);
    if (std::holds_alternative<Failure>(encoding))
        return encoding;
    if (!remote.codes.empty()) {
        if (auto problem = codesProblem(remote, std::get<Encoding>(encoding)))
            return unreadable(std::move(*problem));
    }
    if (!remote.rawCodes.empty() && std::get<Encoding>(encoding) != Encoding::raw && !remote.flags.empty())
        return unreadable("raw codes in a remote without RAW_CODES");
    return encoding;
}

void sendPresses(const Remote &remote, Encoding encoding, const std::function<bool(const Code &, Result<Durations>)> &keep)
{
    const Sender sender(remote, encoding);
    for (const Code &code : remote.codes) {
        if (!keep(code, sender.send(code)))
            return;
    }
}

} // namespace sampler::formats::lircd
