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
    std::uint32_t mask;        // the scancode's bits: a code with any other bit set does not fit
    std::string_view label;    // a button caption's first word
    std::string_view longName; // the description's first words
    Fields fields;
    FrameDecoder decode;
    unsigned decodeRank;
    std::optional<Durations> (*encode)(std::uint32_t code, bool toggle); // `toggle` where it has one
    bool toggles;              // the frame carries a toggle bit that a remote flips at every press
};

template <std::optional<Durations> (*encoder)(std::uint32_t)>
std::optional<Durations> withoutToggle(std::uint32_t code, bool)
{
    return encoder(code);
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
    Protocol{"rc5", 36000, 113778, 0x1f7f, "RC5", "RC-5", Fields::AddressAndCommand, decodeRc5Frame, 7, encodeRc5,
             true},
    Protocol{"rc6_0", 36000, 106667, 0xffff, "RC6", "RC-6 mode 0", Fields::AddressAndCommand, decodeRc6Mode0Frame, 3,
             encodeRc6Mode0, true},
    Protocol{"rc6_6a_20", 36000, 106667, 0xfffff, "RC6A", "RC-6 mode 6A 20-bit", Fields::Code, decodeRc6Mode6aFrame,
             3, withoutToggle<encodeRc6Mode6a20>, false},
    Protocol{"rc6_6a_24", 36000, 106667, 0xffffff, "RC6A", "RC-6 mode 6A 24-bit", Fields::Code, decodeRc6Mode6aFrame,
             3, withoutToggle<encodeRc6Mode6a24>, false},
    Protocol{"rc6_6a_32", 36000, 106667, 0xffffffff, "RC6A", "RC-6 mode 6A 32-bit", Fields::Customer,
             decodeRc6Mode6aFrame, 3, withoutToggle<encodeRc6Mode6a32>, false},
    Protocol{"rc6_mce", 36000, 106667, 0xffff7fff, "MCE", "RC-6 Media Center", Fields::Customer, decodeRc6Mode6aFrame,
             3, encodeRc6Mce, true},
    Protocol{"rc5x_20", 36000, 113778, 0x1f7f3f, "RC5X", "RC-5X", Fields::Rc5x, decodeRc5xFrame, 5, encodeRc5x, true},
    Protocol{"rc5_sz", 36000, 113778, 0x2fff, "RC5SZ", "RC-5 Streamzap", Fields::Code, decodeRc5SzFrame, 6,
             encodeRc5Sz, true},
    Protocol{"sanyo", 38000, 108000, 0x1fffff, "SANYO", "Sanyo", Fields::AddressAndCommand, decodeSanyoFrame, 0,
             withoutToggle<encodeSanyo>, false},
    Protocol{"sharp", 38000, 150000, 0x1fff, "SHARP", "Sharp", Fields::AddressAndCommand, decodeSharpFrame, 2,
             withoutToggle<encodeSharp>, false},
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

// The frames behind the first one, when every one of them is the same code again or a repeat code: how
// many repeat the press they follow, and how many presses there are, a changed toggle bit starting one.
struct Repeats
{
    std::size_t repeats = 0;
    std::size_t presses = 1;
};

std::optional<Repeats> countRepeats(Timings timings, const Frame &first, FrameDecoder decodeFrame)
{
    Repeats counted;
    std::optional<bool> toggle = first.toggle;
    for (std::size_t gap = first.end; gap + 1 < timings.size();) {
        const std::optional<Frame> next = decodeFrame(timings, gap + 1, true);
        if (!next || (next->scancode && next->scancode != first.scancode))
            return std::nullopt;
        if (next->toggle != toggle)
            ++counted.presses;
        else
            ++counted.repeats;
        toggle = next->toggle;
        gap = next->end;
    }
    return counted;
}

} // namespace

std::optional<Decoded> decode(std::span<const std::uint32_t> durations)
{
    for (const FrameDecoder decodeFrame : decoders()) {
        const std::optional<Frame> first = decodeFrame(durations, 0, false);
        if (!first || !first->scancode)
            continue;
        if (const std::optional<Repeats> counted = countRepeats(durations, *first, decodeFrame))
            return Decoded{*first->scancode, *protocolCarrier(first->scancode->protocol), counted->repeats,
                           first->toggle, counted->presses};
    }
    return std::nullopt;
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
    const std::uint32_t code = scancode.code;
    const std::uint32_t command = protocol->fields == Fields::Rc5x ? (code >> 8) & 0x7f : code & 0xff;
    // The caption: the label and the command's two digits, which tell a remote's buttons apart.
    const std::string label = std::string(protocol->label) + ' ' + hex(command, 2, true).substr(2);
    const std::string name(protocol->longName);
    switch (protocol->fields) {
    case Fields::AddressAndCommand: {
        const std::uint32_t address = code >> 8;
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
    if (digits.size() < 3 || digits.size() > 10 || !(digits.starts_with("0x") || digits.starts_with("0X")))
        return std::nullopt;
    std::uint32_t code = 0;
    for (const char digit : digits.substr(2)) {
        const std::size_t value = std::string_view("0123456789abcdef0123456789ABCDEF").find(digit);
        if (value == std::string_view::npos)
            return std::nullopt;
        code = code << 4 | std::uint32_t(value % 16);
    }
    return Scancode{std::string(text.substr(0, colon)), code};
}

} // namespace sampler
