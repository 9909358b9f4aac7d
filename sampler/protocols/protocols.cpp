#include "protocols.h"

#include "expression.h"
#include "hex.h"
#include "parsedrows.h"
#include "readframe.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sampler {
namespace {

using Timings = std::span<const std::uint32_t>;
using Table = std::deque<Protocol>;

struct Frame
{
    std::optional<Scancode> scancode; // none for a repeat code, which only says "the same again"
    std::size_t end = 0;              // the first value behind the frame: the silence after it, or the end
    std::optional<bool> toggle;       // the toggle bit, which a remote flips at every press
    DecodedFrame::Sent sent = DecodedFrame::Sent::First;
    irp::Values values = {};
};

// A frame of a repeat part of its own only says "the same again" (NEC's repeat code; XMP's frames of a held
// key, whatever their code).
std::optional<Frame> frameOf(const Protocol &protocol, const irp::FrameReading &reading, DecodedFrame::Sent sent)
{
    if (!reading.saysValues || sent != DecodedFrame::Sent::First)
        return Frame{std::nullopt, reading.end, std::nullopt, sent, reading.values.values};
    const std::optional<std::int64_t> code = valueOf(irp::evaluate(protocol.scancode, reading.values));
    if (!code)
        return std::nullopt;
    std::optional<bool> toggle;
    if (!protocol.toggle.empty())
        toggle = reading.values.find(protocol.toggle).value_or(0) != 0;
    return Frame{Scancode{std::string(protocol.row->name), std::uint64_t(*code)}, reading.end, toggle, sent,
                 reading.values.values};
}

DecodedFrame placed(const Frame &frame, std::size_t at, const Protocol &protocol)
{
    return {at, frame.end, std::string(protocol.row->name), frame.sent, frame.scancode, frame.values};
}

// Whether a frame's first pulse may be the protocol's header pulse: within the tolerance, or between half
// and twice it where the protocol judges pulses loosely.
bool startsLike(double header, double pulse, const irp::Tolerance &within)
{
    if (within.pairSlack > 0)
        return pulse >= header / 2 && pulse <= header * 2;
    return std::abs(pulse - header) <= within.fraction * header;
}

// One frame of the protocol whose first pulse is at `at`. With `follows` set, the frame comes after
// another, and the repeat part may stand there too (NEC's repeat code, JVC's frame without a header), or
// the ending (XMP's frame for a key let go).
std::optional<Frame> readFrameOf(const Protocol *protocol, Timings timings, std::size_t at, bool follows)
{
    if (!protocol->decodes)
        return std::nullopt;
    const irp::Tolerance within(protocol->row->tolerance, protocol->row->pairSlack);
    // Most protocols start with a header pulse of their own: one that differs ends the try at once.
    if (protocol->firstPulse > 0 && at < timings.size() && !startsLike(protocol->firstPulse, timings[at], within)
        && !(follows && (protocol->repeats || protocol->ends)))
        return std::nullopt;
    if (follows && protocol->repeats) {
        if (auto reading = irp::readFrame(protocol->description, irp::Part::Repeat, timings, at, within))
            return frameOf(*protocol, *reading, DecodedFrame::Sent::Repeat);
    }
    if (follows && protocol->ends) {
        if (auto reading = irp::readFrame(protocol->description, irp::Part::Ending, timings, at, within))
            return frameOf(*protocol, *reading, DecodedFrame::Sent::Ending);
    }
    if (auto reading = irp::readFrame(protocol->description, protocol->first, timings, at, within))
        return frameOf(*protocol, *reading, DecodedFrame::Sent::First);
    return std::nullopt;
}

// The silence before a frame that follows values passed over: longer than any space inside a frame but
// Sharp's between its halves, and shorter than the shortest gap between frames of a held key.
constexpr std::uint32_t leadingSilence = 6000;
// A glitch before the first frame without a silence between: one pulse shorter than any protocol's.
constexpr std::uint32_t longestLeadingGlitch = 200;

// Whether the values from `from` are too few or too short to be a frame.
bool isGlitch(Timings timings, std::size_t from)
{
    std::uint64_t length = 0;
    for (std::size_t i = from; i < timings.size(); ++i)
        length += timings[i];
    return timings.size() - from < fewestFrameValues || length < shortestFrameMicroseconds;
}

// The frame that `protocol` reads at `at` behind another, or, when it reads none, the first whole frame
// that another protocol of the table reads there, which becomes the protocol.
std::optional<Frame> nextFrame(const Table &table, Timings timings, std::size_t at, const Protocol *&protocol)
{
    if (std::optional<Frame> frame = readFrameOf(protocol, timings, at, true))
        return frame;
    for (const Protocol &other : table) {
        std::optional<Frame> frame = readFrameOf(&other, timings, at, false);
        if (frame && frame->scancode) {
            protocol = &other;
            return frame;
        }
    }
    return std::nullopt;
}

// The frames behind a first frame that `protocol` has read at `at`, as one signal with it; nothing when
// something other than frames or a glitch at the end follows it.
std::optional<Decoded> framesBehind(const Table &table, Timings timings, const Frame &first, std::size_t at,
                                    const Protocol *protocol)
{
    Decoded decoded;
    decoded.codes.push_back({*first.scancode, 0, first.toggle, 1});
    decoded.frames.push_back(placed(first, at, *protocol));
    std::optional<bool> toggle = first.toggle;
    std::size_t gap = first.end;
    while (gap + 1 < timings.size()) {
        const std::optional<Frame> next = nextFrame(table, timings, gap + 1, protocol);
        if (!next)
            break;
        decoded.frames.push_back(placed(*next, gap + 1, *protocol));
        DecodedCode &last = decoded.codes.back();
        if (next->scancode && next->scancode != last.scancode)
            decoded.codes.push_back({*next->scancode, 0, next->toggle, 1});
        else if (next->toggle != toggle)
            ++last.presses;
        else
            ++last.repeats;
        toggle = next->toggle;
        gap = next->end;
    }
    if (gap + 1 < timings.size()) {
        if (!isGlitch(timings, gap + 1))
            return std::nullopt;
        decoded.glitchAfter = true;
    }
    const DecodedCode &head = decoded.codes.front();
    decoded.scancode = head.scancode;
    decoded.carrier = *protocolCarrier(head.scancode.protocol);
    decoded.repeats = head.repeats;
    decoded.toggle = head.toggle;
    decoded.presses = head.presses;
    return decoded;
}

// framesBehind the first frame that `protocol` reads at `at`; nothing where it reads none.
std::optional<Decoded> framesFrom(const Table &table, Timings timings, std::size_t at, const Protocol *protocol)
{
    const std::optional<Frame> first = readFrameOf(protocol, timings, at, false);
    if (!first || !first->scancode)
        return std::nullopt;
    return framesBehind(table, timings, *first, at, protocol);
}


// The signal from `at`: of the readings whose first frames the protocols read there, in the table's order,
// the first that explains every value behind it, else the first that leaves only a glitch at the end.
std::optional<Decoded> bestReadingAt(const Table &table, Timings timings, std::size_t at)
{
    std::optional<Decoded> withGlitch;
    for (const Protocol &protocol : table) {
        std::optional<Decoded> decoded = framesFrom(table, timings, at, &protocol);
        if (decoded && !decoded->glitchAfter)
            return decoded;
        if (decoded && !withGlitch)
            withGlitch = std::move(decoded);
    }
    return withGlitch;
}

// What a receiver adds to every pulse and takes from every space, read from the signal itself: the
// protocols' shortest pulse and shortest space are one unit alike (but those judged in pairs), so
// half the difference between the short values of each kind. The lower quartile stands for them, to pass
// over a glitch; nothing when there is too little to tell, or when the difference is too small to matter.
std::optional<std::uint32_t> receiverSkew(Timings timings)
{
    constexpr std::uint32_t smallest = 30, largest = 150;
    std::vector<std::uint32_t> pulses, spaces;
    for (std::size_t i = 0; i < timings.size(); ++i)
        (i % 2 == 0 ? pulses : spaces).push_back(timings[i]);
    if (pulses.size() < fewestFrameValues / 2 || spaces.size() < fewestFrameValues / 2)
        return std::nullopt;
    const auto quartile = [](std::vector<std::uint32_t> &values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 4, values.end());
        return values[values.size() / 4];
    };
    const std::uint32_t pulse = quartile(pulses), space = quartile(spaces);
    if (pulse < space + 2 * smallest)
        return std::nullopt;
    return std::min((pulse - space) / 2, largest);
}

std::optional<Decoded> readingAsRecorded(const Table &table, Timings durations);

// The signal read with the table's protocols. A receiver's lengthened pulses and shortened spaces are put
// back when the signal as recorded reads as nothing.
std::optional<Decoded> decodeWith(const Table &table, Timings durations)
{
    if (std::optional<Decoded> decoded = readingAsRecorded(table, durations))
        return decoded;
    const std::optional<std::uint32_t> skew = receiverSkew(durations);
    if (!skew)
        return std::nullopt;
    Durations corrected(durations.begin(), durations.end());
    for (std::size_t i = 0; i < corrected.size(); ++i) {
        if (i % 2 == 0)
            corrected[i] = corrected[i] > 2 * *skew ? corrected[i] - *skew : corrected[i];
        else
            corrected[i] += *skew;
    }
    return readingAsRecorded(table, corrected);
}

// Where a row stands in the table.
std::size_t rankOf(const Table &table, std::string_view protocol)
{
    std::size_t rank = 0;
    while (rank < table.size() && table[rank].row->name != protocol)
        ++rank;
    return rank;
}

// A reading from the start whose first code is of a protocol lower in the table than the code that follows
// it, where a reading behind the first silence names that code alone: likelier a cut frame or a glitch taken
// for a short code of another protocol (Matsui's, which has no header; half a Sharp frame).
bool firstCodeDoubtful(const Table &table, const Decoded &fromStart, const Decoded &later)
{
    return fromStart.codes.size() > 1 && later.scancode.protocol != fromStart.scancode.protocol
           && rankOf(table, later.scancode.protocol) < rankOf(table, fromStart.scancode.protocol)
           && std::ranges::all_of(later.codes, [&](const DecodedCode &code) {
                  return code.scancode.protocol == later.scancode.protocol;
              });
}

// The signal read as the durations stand, from their start or, for a key already held or a glitch, from
// the first whole frame; of these, the one whose first code is not in doubt.
std::optional<Decoded> readingAsRecorded(const Table &table, Timings durations)
{
    std::optional<Decoded> best = bestReadingAt(table, durations, 0);
    if (best && best->codes.size() == 1)
        return best;
    // A key already held: the recording began inside a frame, or with repeat codes or a glitch, and the
    // first whole frame follows a silence. Or a glitch of one short pulse just before the first frame.
    std::size_t silence = 1;
    while (silence < durations.size() && durations[silence] < leadingSilence)
        silence += 2;
    for (const std::size_t at : {silence + 1, std::size_t(2)}) {
        if (at >= durations.size() || (at == 2 && durations[0] > longestLeadingGlitch))
            continue;
        if (std::optional<Decoded> decoded = bestReadingAt(table, durations, at)) {
            decoded->heldBefore = true;
            if (!best || firstCodeDoubtful(table, *best, *decoded))
                best = std::move(decoded);
        }
    }
    return best;
}

// decodeWith's reading with all the table where the signal is one code from its start: the first row that
// reads a frame at the start reads every frame behind it as the same code, and nothing is left over. The
// rows before it read no first frame there, so none of their readings can come first; the rows behind it
// are not needed, nor parsed. Stops at the first row with a toggle when asked; nothing where the answer
// needs more rows.
std::optional<Decoded> oneCodeFromStart(Timings durations, bool beforeToggles)
{
    for (std::size_t i = 0; const Protocol *protocol = protocolAt(i); ++i) {
        if (beforeToggles && !protocol->toggle.empty())
            break;
        const std::optional<Frame> first = readFrameOf(protocol, durations, 0, false);
        if (!first || !first->scancode)
            continue;
        // A frame that the protocol itself does not read behind the first would be another code, or left
        // over: either way not one code, whatever the rows not yet parsed would read.
        std::optional<Decoded> decoded = framesBehind(protocolsParsed(), durations, *first, 0, protocol);
        if (decoded && decoded->codes.size() == 1 && !decoded->glitchAfter)
            return decoded;
        break;
    }
    return std::nullopt;
}

// How far a recording's carrier may lie from a protocol's and still be its, in Hz: IrpTransmogrifier's
// default tolerance.
constexpr std::uint32_t carrierTolerance = 2000;

std::uint32_t carrierDistance(std::uint32_t a, std::uint32_t b)
{
    return a > b ? a - b : b - a;
}

// Whether two readings find the same frames in the same places.
bool readAlike(const Decoded &a, const Decoded &b)
{
    return a.heldBefore == b.heldBefore && a.glitchAfter == b.glitchAfter && a.codes.size() == b.codes.size()
           && std::ranges::equal(a.frames, b.frames, [](const DecodedFrame &x, const DecodedFrame &y) {
                  return x.first == y.first && x.end == y.end && x.sent == y.sent;
              });
}

// The reading by the rows whose carrier lies nearer the recording's than the first code's protocol and
// within the tolerance, where they read the same frames: RCA-38 for RCA's frames at 38 kHz, Pioneer for
// NEC's at 40 kHz.
std::optional<Decoded> nearerInCarrier(const Decoded &decoded, Timings durations, std::uint32_t carrier)
{
    const std::uint32_t missed = carrierDistance(decoded.carrier, carrier);
    Table nearer;
    for (const Protocol &protocol : protocols()) {
        const std::uint32_t off = carrierDistance(*protocolCarrier(protocol.row->name), carrier);
        if (protocol.decodes && off < missed && off <= carrierTolerance)
            nearer.push_back(protocol);
    }
    if (nearer.empty())
        return std::nullopt;
    std::optional<Decoded> fitting = decodeWith(nearer, durations);
    if (!fitting || !readAlike(*fitting, decoded))
        return std::nullopt;
    return fitting;
}

} // namespace

std::optional<Decoded> decode(std::span<const std::uint32_t> durations, std::optional<std::uint32_t> carrier)
{
    std::optional<Decoded> decoded = oneCodeFromStart(durations, false);
    if (!decoded)
        decoded = decodeWith(protocols(), durations);
    if (decoded && carrier && *carrier != decoded->carrier) {
        if (std::optional<Decoded> fitting = nearerInCarrier(*decoded, durations, *carrier))
            return fitting;
    }
    return decoded;
}

bool mayHaveToggle(std::span<const std::uint32_t> durations)
{
    // One code of a row above the first with a toggle: decode's own answer, without a toggle.
    if (oneCodeFromStart(durations, true))
        return false;
    // A first code that decode finds with all the table is read from the same place, frame by frame, by
    // its protocol alone; a signal that none of the protocols with a toggle reads so has no such code.
    return decodeWith(togglingProtocols(), durations).has_value();
}

namespace {

// "NEC address 0x04 command 0x08; code NEC1 D=4 F=8": the fields, and the line that plays the code by its
// published parameters, where the two differ.
std::string fieldsAndCode(const Scancode &scancode)
{
    const std::string fields = describe(scancode).fields;
    const std::optional<std::string> code = codeText(scancode);
    if (!code)
        return fields;
    return fields == *code ? "code " + *code : fields + "; code " + *code;
}

} // namespace

std::string decodedText(const Decoded &decoded, bool withFields)
{
    return decodedTextWith(decoded, [withFields](const Scancode &scancode) {
        return withFields ? scancodeText(scancode) + " (" + fieldsAndCode(scancode) + ")" : scancodeText(scancode);
    });
}

std::string decodedTextWith(const Decoded &decoded, const std::function<std::string(const Scancode &)> &codeWords)
{
    std::string text;
    for (const DecodedCode &code : decoded.codes) {
        if (!text.empty())
            text += ", then ";
        text += codeWords(code.scancode);
        if (code.presses > 1)
            text += ", pressed " + std::to_string(code.presses) + " times";
        if (code.repeats > 0)
            text += ", and " + std::to_string(code.repeats) + (code.repeats == 1 ? " repeat" : " repeats");
    }
    if (decoded.heldBefore)
        text += "; a cut frame, repeat codes or a glitch before the first frame passed over";
    if (decoded.glitchAfter)
        text += "; a glitch after the last frame passed over";
    return text;
}

bool onlyRepeatCodes(std::span<const std::uint32_t> durations)
{
    for (const Protocol &protocol : protocols()) {
        std::size_t at = 0;
        for (std::optional<Frame> frame; (frame = readFrameOf(&protocol, durations, at, true)) && !frame->scancode;
             at = frame->end + 1) {
            if (frame->end + 1 >= durations.size())
                return true;
        }
    }
    return false;
}

namespace {

// The template with each {expression} in hexadecimal, {expression;N} with at least N digits, in pairs;
// "0x" before each, but in a caption, where space is short.
std::string filledIn(std::string_view text, const irp::Scope &scope, bool prefixed)
{
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at), close = text.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            filled += text.substr(at);
            break;
        }
        filled += text.substr(at, open - at);
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        const std::size_t semicolon = inside.find(';');
        const std::optional<std::int64_t> value = [&]() -> std::optional<std::int64_t> {
            std::optional<irp::Expression> expression = valueOf(irp::parseExpression(inside.substr(0, semicolon)));
            return expression ? valueOf(irp::evaluate(*expression, scope)) : std::nullopt;
        }();
        if (!value) {
            filled += "?";
        } else {
            int digits = 1;
            if (semicolon != std::string_view::npos) {
                const int least = std::stoi(std::string(inside.substr(semicolon + 1)));
                digits = std::max(least, std::max(1, int(std::bit_width(std::uint64_t(*value)) + 3) / 4));
                digits += digits % 2;
            }
            filled += hex(std::uint64_t(*value), digits, true).substr(prefixed ? 0 : 2);
        }
        at = close + 1;
    }
    return filled;
}

} // namespace

std::optional<Durations> encode(const Scancode &scancode, bool toggle)
{
    const Protocol *protocol = find(scancode.protocol);
    if (!protocol)
        return std::nullopt;
    std::optional<irp::Scope> parameters = parametersOf(*protocol, scancode.code, toggle);
    if (!parameters)
        return std::nullopt;
    const std::optional<irp::Rendered> frame = valueOf(irp::render(protocol->description, protocol->first, *parameters));
    if (!frame)
        return std::nullopt;
    // Spaces at either end belong to the silence around the frame.
    Durations durations;
    for (const double value : frame->durations) {
        if (value > 0 || !durations.empty())
            durations.push_back(std::uint32_t(std::lround(std::abs(value))));
    }
    if (durations.size() % 2 == 0 && !durations.empty())
        durations.pop_back();
    return durations;
}

std::optional<FrameLayout> frameLayout(const DecodedFrame &frame)
{
    const Protocol *protocol = find(frame.protocol);
    if (!protocol)
        return std::nullopt;
    const irp::Part part = frame.sent == DecodedFrame::Sent::First  ? protocol->first
                           : frame.sent == DecodedFrame::Sent::Repeat ? irp::Part::Repeat
                                                                      : irp::Part::Ending;
    irp::Scope scope;
    scope.definitions = &protocol->description.definitions;
    for (const auto &[name, value] : frame.values)
        scope.set(name, value);
    std::optional<irp::Rendered> rendered = valueOf(irp::render(protocol->description, part, scope, true));
    if (!rendered)
        return std::nullopt;
    FrameLayout layout{std::move(rendered->durations), {}};
    for (irp::Stretch &stretch : rendered->stretches)
        layout.stretches.push_back({stretch.begin, stretch.end, std::move(stretch.label)});
    return layout;
}

bool protocolToggles(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found && !found->toggle.empty();
}

bool hasScancodeLayout(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found && !found->row->scancode.empty();
}

std::optional<std::uint32_t> protocolCarrier(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(std::uint32_t(std::lround(found->description.carrier))) : std::nullopt;
}

std::optional<std::uint32_t> protocolPeriod(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(found->period) : std::nullopt;
}

std::vector<std::string_view> protocolNames()
{
    std::vector<std::string_view> names;
    for (const Protocol &protocol : protocols())
        names.push_back(protocol.row->name);
    return names;
}

Description describe(const Scancode &scancode)
{
    const Protocol *protocol = find(scancode.protocol);
    std::optional<irp::Scope> parameters = protocol ? parametersOf(*protocol, scancode.code, false) : std::nullopt;
    if (!parameters)
        return {scancode.protocol, scancodeText(scancode)};
    parameters->set("scancode", std::int64_t(scancode.code));
    const std::string fields =
        protocol->fields.empty() ? *codeText(scancode) : filledIn(protocol->fields, *parameters, true);
    return {filledIn(protocol->caption, *parameters, false), fields};
}

std::string scancodeText(const Scancode &scancode)
{
    return scancode.protocol + ':' + hex(scancode.code, 1, false);
}

std::optional<Scancode> parseScancodeText(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const Protocol *protocol = colon == std::string_view::npos ? nullptr : find(text.substr(0, colon));
    if (!protocol)
        return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    if (digits.size() < 3 || digits.size() > 2 + protocol->scancodeDigits
        || !(digits.starts_with("0x") || digits.starts_with("0X")))
        return std::nullopt;
    std::uint64_t code = 0;
    for (const char digit : digits.substr(2)) {
        const std::size_t value = std::string_view("0123456789abcdef0123456789ABCDEF").find(digit);
        if (value == std::string_view::npos)
            return std::nullopt;
        code = code << 4 | (value % 16);
    }
    return Scancode{std::string(text.substr(0, colon)), code};
}

} // namespace sampler
