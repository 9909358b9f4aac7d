#include "protocols.h"

#include "frames.h"
#include "hex.h"

#include <algorithm>
#include <array>

namespace sampler {
namespace {

using FrameDecoder = std::optional<Frame> (*)(Timings timings, std::size_t at, bool follows);

// How a scancode's fields read in its description.
enum class Fields {
    AddressAndCommand, // address << 8 | command
    Code32,            // one 32-bit code
    Sony,              // device << 16 | command
    SonyExtended,      // device << 16 | extended << 8 | command
    Customer,          // customer << 16 | address << 8 | command
    Rc5x,              // address << 16 | command << 8 | extended
    Code,              // one code as a whole
    Kaseikyo,          // vendor << 24 | device << 16 | subdevice << 8 | function
    Xmp,               // device << 24 | subaddress << 16 | command (16 bits)
};

// Everything about one protocol. A family's frame reader serves each of its rows (NEC's gives nec, necx
// and nec32); `decodeRank` orders the readers: where a frame of one could pass for another, the stricter
// comes first: RC-6, with its fixed mode bits and trailer, before Sony, whose header is much like
// RC-6's leader, and Sony before RC-5, which has no header at all; RC-5X, whose first 14 bits are an
// RC-5 frame, before RC-5.
struct Protocol
{
    std::string_view name;     // as Linux's IR tools spell it
    std::uint32_t carrier;     // Hz
    std::uint32_t period;      // microseconds from the start of one frame to the start of the next
    std::uint64_t mask;        // the scancode's bits: a code with any other bit set does not fit
    std::string_view label;    // a button caption's first word
    std::string_view longName; // the description's first words
    Fields fields;
    FrameDecoder decode;
    unsigned decodeRank;
    std::optional<Durations> (*encode)(std::uint64_t code, bool toggle); // `toggle` where it has one
    bool toggles;              // the frame carries a toggle bit that a remote flips at every press
};

// The table's masks keep every code but Kaseikyo's within 32 bits.
template <std::optional<Durations> (*encoder)(std::uint32_t)>
std::optional<Durations> withoutToggle(std::uint64_t code, bool)
{
    return encoder(std::uint32_t(code));
}

template <std::optional<Durations> (*encoder)(std::uint32_t, bool)>
std::optional<Durations> withToggle(std::uint64_t code, bool toggle)
{
    return encoder(std::uint32_t(code), toggle);
}

std::optional<Durations> kaseikyo(std::uint64_t code, bool)
{
    return encodeKaseikyo(code);
}

constexpr std::array protocols{
    Protocol{"nec", 38000, 108000, 0xffff, "NEC", "NEC", Fields::AddressAndCommand, decodeNecFrame, 0,
             withoutToggle<encodeNec>, false},
    Protocol{"necx", 38000, 108000, 0xffffff, "NECX", "NEC extended", Fields::AddressAndCommand, decodeNecFrame, 0,
             withoutToggle<encodeNecx>, false},
    Protocol{"nec32", 38000, 108000, 0xffffffff, "NEC32", "NEC 32-bit", Fields::Code32, decodeNecFrame, 0,
             withoutToggle<encodeNec32>, false},
    Protocol{"samsung32", 38000, 108000, 0xffffff, "SAM32", "Samsung32", Fields::AddressAndCommand,
             decodeSamsung32Frame, 1, withoutToggle<encodeSamsung32>, false},
    Protocol{"jvc", 38000, 55000, 0xffff, "JVC", "JVC", Fields::AddressAndCommand, decodeJvcFrame, 2,
             withoutToggle<encodeJvc>, false},
    Protocol{"sony12", 40000, 45000, 0x1f007f, "SONY", "Sony 12-bit", Fields::Sony, decodeSonyFrame, 4,
             withoutToggle<encodeSony12>, false},
    Protocol{"sony15", 40000, 45000, 0xff007f, "SONY", "Sony 15-bit", Fields::Sony, decodeSonyFrame, 4,
             withoutToggle<encodeSony15>, false},
    Protocol{"sony20", 40000, 45000, 0x1fff7f, "SONY", "Sony 20-bit", Fields::SonyExtended, decodeSonyFrame, 4,
             withoutToggle<encodeSony20>, false},
    Protocol{"rc5", 36000, 113778, 0x1f7f, "RC5", "RC-5", Fields::AddressAndCommand, decodeRc5Frame, 7,
             withToggle<encodeRc5>, true},
    Protocol{"rc6_0", 36000, 106667, 0xffff, "RC6", "RC-6 mode 0", Fields::AddressAndCommand, decodeRc6Mode0Frame, 3,
             withToggle<encodeRc6Mode0>, true},
    Protocol{"rc6_6a_20", 36000, 106667, 0xfffff, "RC6A", "RC-6 mode 6A 20-bit", Fields::Code, decodeRc6Mode6aFrame,
             3, withoutToggle<encodeRc6Mode6a20>, false},
    Protocol{"rc6_6a_24", 36000, 106667, 0xffffff, "RC6A", "RC-6 mode 6A 24-bit", Fields::Code, decodeRc6Mode6aFrame,
             3, withoutToggle<encodeRc6Mode6a24>, false},
    Protocol{"rc6_6a_32", 36000, 106667, 0xffffffff, "RC6A", "RC-6 mode 6A 32-bit", Fields::Customer,
             decodeRc6Mode6aFrame, 3, withoutToggle<encodeRc6Mode6a32>, false},
    Protocol{"rc6_mce", 36000, 106667, 0xffff7fff, "MCE", "RC-6 Media Center", Fields::Customer, decodeRc6Mode6aFrame,
             3, withToggle<encodeRc6Mce>, true},
    Protocol{"rc5x_20", 36000, 113778, 0x1f7f3f, "RC5X", "RC-5X", Fields::Rc5x, decodeRc5xFrame, 5,
             withToggle<encodeRc5x>, true},
    Protocol{"rc5_sz", 36000, 113778, 0x2fff, "RC5SZ", "RC-5 Streamzap", Fields::Code, decodeRc5SzFrame, 6,
             withToggle<encodeRc5Sz>, true},
    Protocol{"sanyo", 38000, 108000, 0x1fffff, "SANYO", "Sanyo", Fields::AddressAndCommand, decodeSanyoFrame, 0,
             withoutToggle<encodeSanyo>, false},
    Protocol{"sharp", 38000, 150000, 0x1fff, "SHARP", "Sharp", Fields::AddressAndCommand, decodeSharpFrame, 2,
             withoutToggle<encodeSharp>, false},
    Protocol{"kaseikyo", 37000, 130000, 0xffff0fffff, "KASEI", "Kaseikyo", Fields::Kaseikyo, decodeKaseikyoFrame, 0,
             kaseikyo, false},
    Protocol{"rc_mm_12", 36000, 28000, 0xfff, "RCMM", "RC-MM 12-bit", Fields::Code, decodeRcMmFrame, 8,
             withoutToggle<encodeRcMm12>, false},
    Protocol{"rc_mm_24", 36000, 28000, 0xffffff, "RCMM", "RC-MM 24-bit", Fields::Code, decodeRcMmFrame, 8,
             withoutToggle<encodeRcMm24>, false},
    Protocol{"rc_mm_32", 36000, 28000, 0xffffffff, "RCMM", "RC-MM 32-bit", Fields::Code, decodeRcMmFrame, 8,
             withoutToggle<encodeRcMm32>, false},
    Protocol{"xmp", 38000, 143000, 0xffffffff, "XMP", "XMP", Fields::Xmp, decodeXmpFrame, 2, withoutToggle<encodeXmp>,
             false},
};

const Protocol *find(std::string_view name)
{
    const auto found = std::find_if(protocols.begin(), protocols.end(),
                                    [name](const Protocol &protocol) { return protocol.name == name; });
    return found == protocols.end() ? nullptr : &*found;
}

// Each family's frame reader once, in the order of their ranks.
std::vector<FrameDecoder> frameDecoders()
{
    std::vector<const Protocol *> ranked;
    for (const Protocol &protocol : protocols)
        ranked.push_back(&protocol);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Protocol *a, const Protocol *b) { return a->decodeRank < b->decodeRank; });
    std::vector<FrameDecoder> decoders;
    for (const Protocol *protocol : ranked) {
        if (std::find(decoders.begin(), decoders.end(), protocol->decode) == decoders.end())
            decoders.push_back(protocol->decode);
    }
    return decoders;
}

const std::vector<FrameDecoder> &decoders()
{
    static const std::vector<FrameDecoder> ordered = frameDecoders();
    return ordered;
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

// The frame that `decodeFrame` reads at `at` behind another, or, when it reads none, the first whole
// frame that another reader finds there, which becomes the reader.
std::optional<Frame> nextFrame(Timings timings, std::size_t at, FrameDecoder &decodeFrame)
{
    if (std::optional<Frame> frame = decodeFrame(timings, at, true))
        return frame;
    for (const FrameDecoder other : decoders()) {
        std::optional<Frame> frame = other(timings, at, false);
        if (frame && frame->scancode) {
            decodeFrame = other;
            return frame;
        }
    }
    return std::nullopt;
}

// The frames from a first frame that `decodeFrame` reads at `at`, as one signal; nothing when something
// other than frames or a glitch at the end follows it.
std::optional<Decoded> framesFrom(Timings timings, std::size_t at, FrameDecoder decodeFrame)
{
    const std::optional<Frame> first = decodeFrame(timings, at, false);
    if (!first || !first->scancode)
        return std::nullopt;
    Decoded decoded;
    decoded.codes.push_back({*first->scancode, 0, first->toggle, 1});
    std::optional<bool> toggle = first->toggle;
    std::size_t gap = first->end;
    while (gap + 1 < timings.size()) {
        const std::optional<Frame> next = nextFrame(timings, gap + 1, decodeFrame);
        if (!next)
            break;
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

// The signal from `at`: of the readings whose first frames the ranked readers find there, the first that
// explains every value behind it, else the first that leaves only a glitch at the end.
std::optional<Decoded> bestReadingAt(Timings timings, std::size_t at)
{
    std::optional<Decoded> withGlitch;
    for (const FrameDecoder decodeFrame : decoders()) {
        std::optional<Decoded> decoded = framesFrom(timings, at, decodeFrame);
        if (decoded && !decoded->glitchAfter)
            return decoded;
        if (decoded && !withGlitch)
            withGlitch = std::move(decoded);
    }
    return withGlitch;
}

// What a receiver adds to every pulse and takes from every space, read from the signal itself: the
// protocols' shortest pulse and shortest space are one unit alike (but Sharp's, which needs no help), so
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

std::optional<Decoded> readingAsRecorded(Timings durations);

} // namespace

// A receiver's lengthened pulses and shortened spaces are put back when the signal as recorded reads as
// nothing.
std::optional<Decoded> decode(std::span<const std::uint32_t> durations)
{
    if (std::optional<Decoded> decoded = readingAsRecorded(durations))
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
    return readingAsRecorded(corrected);
}

namespace {

// The signal read as the durations stand, from their start or, for a key already held or a glitch, from
// the first whole frame.
std::optional<Decoded> readingAsRecorded(Timings durations)
{
    if (std::optional<Decoded> decoded = bestReadingAt(durations, 0))
        return decoded;
    // A key already held: the recording began inside a frame, or with repeat codes or a glitch, and the
    // first whole frame follows a silence. Or a glitch of one short pulse just before the first frame.
    std::size_t silence = 1;
    while (silence < durations.size() && durations[silence] < leadingSilence)
        silence += 2;
    for (const std::size_t at : {silence + 1, std::size_t(2)}) {
        if (at >= durations.size() || (at == 2 && durations[0] > longestLeadingGlitch))
            continue;
        if (std::optional<Decoded> decoded = bestReadingAt(durations, at)) {
            decoded->heldBefore = true;
            return decoded;
        }
    }
    return std::nullopt;
}

} // namespace

std::string decodedText(const Decoded &decoded, bool withFields)
{
    std::string text;
    for (const DecodedCode &code : decoded.codes) {
        if (!text.empty())
            text += ", then ";
        text += scancodeText(code.scancode);
        if (withFields)
            text += " (" + describe(code.scancode).fields + ")";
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
    for (const FrameDecoder decodeFrame : decoders()) {
        std::size_t at = 0;
        for (std::optional<Frame> frame; (frame = decodeFrame(durations, at, true)) && !frame->scancode;
             at = frame->end + 1) {
            if (frame->end + 1 >= durations.size())
                return true;
        }
    }
    return false;
}

std::optional<Durations> encode(const Scancode &scancode, bool toggle)
{
    const Protocol *protocol = find(scancode.protocol);
    if (!protocol || (scancode.code & ~protocol->mask))
        return std::nullopt;
    return protocol->encode(scancode.code, toggle);
}

bool protocolToggles(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found && found->toggles;
}

std::optional<std::uint32_t> protocolCarrier(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(found->carrier) : std::nullopt;
}

std::optional<std::uint32_t> protocolPeriod(std::string_view protocol)
{
    const Protocol *found = find(protocol);
    return found ? std::optional(found->period) : std::nullopt;
}

std::vector<std::string_view> protocolNames()
{
    std::vector<std::string_view> names;
    for (const Protocol &protocol : protocols)
        names.push_back(protocol.name);
    return names;
}

Description describe(const Scancode &scancode)
{
    const Protocol *protocol = find(scancode.protocol);
    if (!protocol)
        return {scancode.protocol, scancodeText(scancode)};
    const std::uint64_t code = scancode.code;
    const std::uint64_t command = protocol->fields == Fields::Rc5x ? (code >> 8) & 0x7f : code & 0xff;
    // The caption: the label and the command's two digits, which tell a remote's buttons apart; XMP's
    // four, as some of its remotes send the command in the high byte and others in the low.
    const std::string label = protocol->fields == Fields::Xmp
                                  ? std::string(protocol->label) + ' ' + hex(code & 0xffff, 4, true).substr(2)
                                  : std::string(protocol->label) + ' ' + hex(command, 2, true).substr(2);
    const std::string name(protocol->longName);
    switch (protocol->fields) {
    case Fields::AddressAndCommand: {
        const std::uint64_t address = code >> 8;
        const int digits = address > 0xffff ? 6 : address > 0xff ? 4 : 2;
        return {label, name + " address " + hex(address, digits, true) + " command " + hex(command, 2, true)};
    }
    case Fields::Code32:
        return {label, name + " code " + hex(code, 8, true)};
    case Fields::Code:
        return {label, name + " code " + hex(code, 1, true)};
    case Fields::Customer:
        return {label, name + " customer " + hex(code >> 16, 4, true) + " address " + hex((code >> 8) & 0xff, 2, true)
                           + " command " + hex(command, 2, true)};
    case Fields::Kaseikyo:
        return {label, name + " vendor " + hex(code >> 24, 4, true) + " device " + hex((code >> 16) & 0xf, 1, true)
                           + " subdevice " + hex((code >> 8) & 0xff, 2, true) + " function " + hex(command, 2, true)};
    case Fields::Xmp:
        return {label, name + " device " + hex(code >> 24, 2, true) + " subaddress " + hex((code >> 16) & 0xff, 2, true)
                           + " command " + hex(code & 0xffff, 4, true)};
    case Fields::Rc5x:
        return {label, name + " address " + hex(code >> 16, 2, true) + " command " + hex(command, 2, true)
                           + " extended " + hex(code & 0x3f, 2, true)};
    case Fields::Sony:
        return {label, name + " device " + hex(code >> 16, 2, true) + " command " + hex(command, 2, true)};
    case Fields::SonyExtended:
        return {label, name + " device " + hex(code >> 16, 2, true) + " extended " + hex((code >> 8) & 0xff, 2, true)
                           + " command " + hex(command, 2, true)};
    }
    return {label, name};
}

std::string scancodeText(const Scancode &scancode)
{
    return scancode.protocol + ':' + hex(scancode.code, 1, false);
}

std::optional<Scancode> parseScancodeText(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !find(text.substr(0, colon)))
        return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    const std::size_t longest = find(text.substr(0, colon))->mask > 0xffffffff ? 12 : 10;
    if (digits.size() < 3 || digits.size() > longest || !(digits.starts_with("0x") || digits.starts_with("0X")))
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
