/*
 * Reads the text lines of one signal into a Signal. Each readLine call trims its line and sends
 * it, by its leading sign or keyword, to a reader that checks the number and passes durations to
 * append. append starts the signal with a pulse, merges neighbouring pulses or spaces and enforces
 * the size caps. Scancode and code lines are encoded into a frame, which is padded with a space
 * out to the protocol's period. State builds up across calls, and finish comes last.
 */
#include "keywordbody.h"

#include "decimal.h"
#include "protocols.h"
#include "quoted.h"

#include <algorithm>
#include <string>

namespace sampler {
namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // Once a non-blank character exists, find_last_not_of cannot be npos, so "  +5 \t" gives "+5".
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

Failure refused(std::string why)
{
    return Failure{EX_DATAERR, std::move(why)};
}

bool isComment(std::string_view text)
{
    // An empty text, a line that was only blanks, counts here too, so blank lines are skipped like
    // comments.
    return text.empty() || text.starts_with('#') || text.starts_with("//");
}

} // namespace

Result<void> KeywordBody::readLine(std::string_view line, std::size_t number)
{
    // The number is stored first because readCarrier records it, and a later conflicting carrier
    // names this line in its message.
    m_line = number;
    const std::string_view text = trimmed(line);
    if (isComment(text))
        return std::nullopt;
    if (text.starts_with('+') || text.starts_with('-'))
        return readRaw(text);

    const std::size_t blank = std::min(text.find_first_of(blanks), text.size());
    const std::string_view keyword = text.substr(0, blank);
    const std::string_view value = trimmed(text.substr(blank));
    if (keyword == "pulse")
        return readValue(true, value, keyword);
    if (keyword == "space")
        return readValue(false, value, keyword);
    if (keyword == "timeout") {
        if (auto failure = readValue(false, value, keyword))
            return failure;
        // Either way the timeout's length is already in the signal as a space; m_ended only tells
        // the caller to stop when timeoutEnds is set.
        m_ended = m_options.timeoutEnds;
        return std::nullopt;
    }
    if (keyword == "carrier")
        return readCarrier(value);
    if (keyword == "duty_cycle")
        return readDutyCycle(value);
    if (keyword == "scancode")
        return readScancode(value);
    if (keyword == "code")
        return readCode(value);
    return refused(quoted(text) + " is none of carrier, duty_cycle, pulse, space, timeout, scancode, code, "
                   "+N -N values, # or // comments");
}

bool KeywordBody::isBodyLine(std::string_view line)
{
    // A fresh default probe has no carrier yet and no pulse limit, so only the line's own form is
    // judged. readLine returns nothing when it accepts a line, but comments are accepted too,
    // which is why they are excluded first.
    KeywordBody probe({});
    return !isComment(trimmed(line)) && !probe.readLine(line, 1);
}

Result<void> KeywordBody::readValue(bool pulse, std::string_view digits, std::string_view word)
{
    const std::optional<std::uint32_t> value = positiveDecimal(digits, maxDuration);
    if (!value)
        return refused(std::string(word) + " takes a number of microseconds from 1 to " + std::to_string(maxDuration)
                       + ", not " + quoted(digits));
    return append(pulse, *value);
}

Result<void> KeywordBody::readRaw(std::string_view line)
{
    while (!line.empty()) {
        const std::size_t blank = std::min(line.find_first_of(blanks), line.size());
        const std::string_view word = line.substr(0, blank);
        // substr(1) drops the sign, so "+500" gives 500; a word without a sign fails the check
        // below however its digits read.
        const std::optional<std::uint32_t> value = positiveDecimal(word.substr(1), maxDuration);
        if ((!word.starts_with('+') && !word.starts_with('-')) || !value)
            return refused(quoted(word) + " is neither a pulse +N nor a space -N of 1 to "
                           + std::to_string(maxDuration) + " microseconds");
        if (auto failure = append(word.starts_with('+'), *value))
            return failure;
        // Trimming what follows skips a run of blanks or tabs between two words.
        line = trimmed(line.substr(blank));
    }
    return std::nullopt;
}

Result<void> KeywordBody::readScancode(std::string_view text)
{
    const std::optional<Scancode> scancode = parseScancodeText(text);
    if (!scancode)
        return refused(quoted(text) + " is not a scancode such as nec:0x408 (quorvane-sampler protocols lists the "
                       "protocols)");
    return appendFrame(*scancode, text);
}

Result<void> KeywordBody::readCode(std::string_view text)
{
    Result<Scancode> scancode = parseCodeText(text);
    if (Failure *failure = std::get_if<Failure>(&scancode)) {
        failure->message = "code " + quoted(text) + ": " + failure->message;
        return std::move(*failure);
    }
    return appendFrame(std::get<Scancode>(scancode), text);
}

Result<void> KeywordBody::appendFrame(const Scancode &scancode, std::string_view text)
{
    const std::optional<Durations> frame = encode(scancode);
    if (!frame)
        return refused(quoted(text) + ": the code does not fit the protocol " + scancode.protocol);
    for (std::size_t i = 0; i < frame->size(); ++i) {
        // The frame starts with a pulse and alternates, so even indexes are pulses.
        if (auto failure = append(i % 2 == 0, (*frame)[i]))
            return failure;
    }
    // The protocol's own spacing keeps this frame apart from whatever follows.
    std::uint64_t length = 0;
    for (const std::uint32_t value : *frame)
        length += value;
    // The added space fills the frame out to the protocol's period; a period of 100000 with a
    // frame of 60000 appends 40000. It merges with any space that follows, and finish drops it
    // when the frame ends the signal.
    if (auto failure = append(false, std::uint32_t(*protocolPeriod(scancode.protocol) - length)))
        return failure;
    // Only the first frame's protocol supplies the fallback carrier; finish uses it only when no
    // carrier line came.
    if (!m_scancodeCarrier)
        m_scancodeCarrier = protocolCarrier(scancode.protocol);
    return std::nullopt;
}

Result<void> KeywordBody::readCarrier(std::string_view digits)
{
    const std::optional<std::uint32_t> carrier = positiveDecimal(digits, maxCarrier);
    if (!carrier)
        return refused("carrier takes a number of Hz from 1 to " + std::to_string(maxCarrier) + ", not "
                       + quoted(digits));
    // Repeating the same carrier is accepted; a different one is refused, naming the line of the
    // first.
    if (m_signal.carrier && m_signal.carrier != carrier)
        return refused("carrier " + std::to_string(*carrier) + " differs from carrier "
                       + std::to_string(*m_signal.carrier) + " on line " + std::to_string(m_carrierLine));
    m_signal.carrier = carrier;
    m_carrierLine = m_line;
    return std::nullopt;
}

Result<void> KeywordBody::readDutyCycle(std::string_view digits)
{
    const std::optional<std::uint32_t> percent = positiveDecimal(digits, 99);
    if (!percent)
        return refused("duty_cycle takes a percentage from 1 to 99, not " + quoted(digits));
    // A percentage of 50 is stored as 0.5.
    m_signal.dutyCycle = *percent / 100.0;
    return std::nullopt;
}

Result<void> KeywordBody::append(bool pulse, std::uint32_t value)
{
    Durations &durations = m_signal.durations;
    // Dropping leading spaces keeps the rule that the durations start with a pulse, so an odd
    // count means the last value is a pulse.
    if (durations.empty() && !pulse)
        return std::nullopt; // a leading space is only the silence before the signal
    // With durations [500], a further pulse of 300 merges to [800], while a space is pushed as a
    // new value.
    if (!durations.empty() && (durations.size() % 2 == 1) == pulse) {
        if (std::uint64_t(durations.back()) + value > maxDuration)
            return refused(std::string(pulse ? "pulses" : "spaces") + " in a row add up to more than "
                           + std::to_string(maxDuration) + " microseconds");
        durations.back() += value;
    } else {
        // The cap only limits new values; merging into the last value never grows the count.
        if (durations.size() == maxSignalValues)
            return refused("more than " + std::to_string(maxSignalValues) + " pulses and spaces");
        durations.push_back(value);
    }
    // The merged total is what gets checked, so two pulse lines that add up to more than
    // longestPulse are refused.
    if (pulse && m_options.longestPulse && durations.back() > *m_options.longestPulse)
        return refused("a pulse of " + std::to_string(durations.back()) + " microseconds is longer than "
                       + std::to_string(*m_options.longestPulse) + ", the most that the kernel sends at once");
    return std::nullopt;
}

Signal KeywordBody::finish()
{
    // An even, nonzero count means the last value is a space.
    if (m_signal.durations.size() % 2 == 0 && !m_signal.durations.empty())
        m_signal.durations.pop_back(); // a trailing space is only the silence after the signal
    if (!m_signal.carrier)
        m_signal.carrier = m_scancodeCarrier;
    return std::move(m_signal);
}

} // namespace sampler
