#pragma once

// protocols/: the IR protocols, one table row each: names, carriers, frames decoded and encoded.

#include "failure.h"
#include "irsignal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sampler {

// A protocol and a scancode, spelt as Linux's ir-ctl spells them ("nec", "necx", "nec32", "rc5",
// "rc5x_20", "rc5_sz", "rc6_0", "rc6_6a_20", "rc6_6a_24", "rc6_6a_32", "rc6_mce", "sony12", "sony15",
// "sony20", "jvc", "sanyo", "sharp", "rc_mm_12", "rc_mm_24", "rc_mm_32", "xmp", and our "samsung32" and
// "kaseikyo"), the scancode in the layout that Linux's IR subsystem uses for that protocol: for NEC,
// address << 8 | command; for RC-5X, address << 16 | command << 8 | extended; for RC-6 mode 6A and RC-MM,
// the bits as sent; for rc6_mce, customer 0x800f << 16 | address << 8 | command without the toggle, bit 15;
// for XMP, device << 24 | subaddress << 16 | command (16 bits), the OEM byte always 0x44.
// Linux has no Samsung32; ours follows NEC: address << 8 | command, or first << 16 | second << 8 |
// command when the two address bytes that it sends differ (and bit 24 set where the first is 0). Nor Kaseikyo, the 48-bit family of Japanese
// makers: ours is vendor << 24 | device << 16 | subdevice << 8 | function (40 bits, bits 20 to 23 always
// 0), the vendor as the two bytes it sends first make it (0x2002 for Panasonic), the vendor's parity
// nibble and the check byte (the XOR of the three bytes before it) left out, as the frame's own checks.
// The protocols that Linux does not have (mitsubishi, panasonic, rca, ...; `protocols` lists them) hold
// their parameters in their order, the first in the highest bits, each as wide as its range.
struct Scancode
{
    std::string protocol;
    std::uint64_t code = 0; // 32 bits but for Kaseikyo's 40

    friend bool operator==(const Scancode &, const Scancode &) = default;
};

// One code of a signal: its first frame, and the frames of a held key that follow it alike.
struct DecodedCode
{
    Scancode scancode;
    std::size_t repeats = 0;    // further frames or repeat codes of a held key that decoded alike
    std::optional<bool> toggle; // the first frame's toggle bit, for the protocols that have one
    std::size_t presses = 1;    // presses of the key: a frame whose toggle bit changed starts a new one
};

// Where one frame of a decoded signal lies among its durations, and what it said.
struct DecodedFrame
{
    // A frame that says a code (in the protocol's first part that sends anything), its repeat part read
    // behind another frame (NEC's repeat code), its ending.
    enum class Sent { First, Repeat, Ending };

    std::size_t first = 0; // its first pulse
    std::size_t end = 0;   // the first value behind it: the silence after it, or the end
    std::string protocol = {};
    Sent sent = Sent::First;
    std::optional<Scancode> scancode = {}; // none for a part that says no code of its own
    std::vector<std::pair<std::string, std::int64_t>> values = {}; // the parameters as read
};

// A signal's codes in the order they came. The first code's fields stand in the struct itself, as the
// caption and a play's toggle use it; `codes` holds it again and every code behind it.
struct Decoded
{
    Scancode scancode;
    std::uint32_t carrier = 0;  // the first code's protocol's usual carrier in Hz
    std::size_t repeats = 0;    // as in DecodedCode, of the first code
    std::optional<bool> toggle;
    std::size_t presses = 1;
    std::vector<DecodedCode> codes;
    bool heldBefore = false;    // the signal began inside a frame, a glitch or repeat codes: a key already held
    bool glitchAfter = false;   // a glitch too short for a frame followed the last frame
    std::vector<DecodedFrame> frames = {}; // every frame in order, those folded into a code too
};

// Recognises a signal from its timings: frames one after another, each after a silence, each a code of
// the protocols above or a repeat code of a held key; alike frames and repeat codes fold into the code
// before them. Before the first frame, a part cut by the recording's start (up to the first silence) or a
// glitch of one short pulse is passed over; behind the last, a glitch too short to be a frame. Values may
// be off by up to a fifth of their length. Nothing when anything else is in the signal.
// Where the recording's carrier is known, a protocol whose carrier lies nearer it (within 2 kHz) wins over
// a row above it that reads the same frames at another carrier (RCA-38 over RCA at 38 kHz, Pioneer over
// NEC at 40 kHz).
std::optional<Decoded> decode(std::span<const std::uint32_t> durations,
                              std::optional<std::uint32_t> carrier = std::nullopt);

// A decoded frame as its protocol writes it, for a picture of it: its durations as sent from the part's
// start, pulses positive and spaces negative, and where its header, each bit field ("D=4", "~F") and its
// trailer lie, in microseconds from the same start. Nothing for a frame of an unknown protocol.
struct FrameStretch
{
    double begin = 0;
    double end = 0;
    std::string label = {};
};
struct FrameLayout
{
    std::vector<double> sent = {};
    std::vector<FrameStretch> stretches = {};
};
std::optional<FrameLayout> frameLayout(const DecodedFrame &frame);

// "nec:0xa399, then nec:0xa3d1 and 2 repeats": the codes in order, each with its presses and repeats,
// with their fields and the code line that plays them when asked ("(NEC address 0xA3 command 0x99; code
// NEC1 D=163 F=153)"), and what was passed over.
std::string decodedText(const Decoded &decoded, bool withFields);
// The same sentence with each code in words of the caller's own ("NEC1 D=4 F=8").
std::string decodedTextWith(const Decoded &decoded, const std::function<std::string(const Scancode &)> &codeWords);

// Whether the signal holds nothing but repeat codes: a key that was already held when the recording
// began, whose first frame was missed.
bool onlyRepeatCodes(std::span<const std::uint32_t> durations);

// No frame of the protocols above is shorter than this, in values or in time: a signal below either is
// a flash of light, not a key press.
constexpr std::size_t fewestFrameValues = 7;
constexpr std::uint64_t shortestFrameMicroseconds = 3500; // RC-MM's 12 bits of 0: 3529 us

// The timings of one frame of a scancode, starting and ending with a pulse; nothing when the protocol is
// unknown or the code does not fit it. `toggle` sets the toggle bit where the protocol has one.
std::optional<Durations> encode(const Scancode &scancode, bool toggle = false);

// Whether decode may find a first code of a protocol with a toggle bit: false where it cannot. It reads
// only those protocols, a few rows of the table, where decode reads them all; a play asks it first.
bool mayHaveToggle(std::span<const std::uint32_t> durations);

// Whether the protocol has a toggle bit that a remote flips at every new press (RC-5, RC-5X, RC-5
// Streamzap, RC-6 mode 0, RC-6 Media Center).
bool protocolToggles(std::string_view protocol);

// Whether the protocol's scancode has a layout of its own (Linux's, or ours for Samsung32 and Kaseikyo)
// rather than its parameters in a row, as for the protocols that Linux does not have.
bool hasScancodeLayout(std::string_view protocol);

// The protocol's usual carrier in Hz; nothing for an unknown protocol.
std::optional<std::uint32_t> protocolCarrier(std::string_view protocol);

// Microseconds from the start of one frame to the start of the next while a key is held; nothing for an
// unknown protocol.
std::optional<std::uint32_t> protocolPeriod(std::string_view protocol);

// The protocols above, by name.
std::vector<std::string_view> protocolNames();

// A code as another tool's format writes it: the format's name for the protocol ("NECext") and its
// fields by name ("address", "command"; a Pronto short form's "w0", "w1", "w2").
struct ForeignCode
{
    std::string name;
    std::vector<std::pair<std::string, std::uint64_t>> fields;

    friend bool operator==(const ForeignCode &, const ForeignCode &) = default;
};

// Whether the format ("flipper", "pronto") has a protocol of that name that we send.
bool foreignNameKnown(std::string_view format, std::string_view name);
// The scancode of a foreign code; nothing when no form of its name holds its fields.
std::optional<Scancode> fromForeign(std::string_view format, const ForeignCode &code);
// The scancode as the format writes it, where it reads back as the same scancode.
std::optional<ForeignCode> toForeign(std::string_view format, const Scancode &scancode);

// The user's own protocols, `$XDG_CONFIG_HOME/quorvane/protocols`: one a line, a name of lowercase letters,
// digits and _, then its description in IRP notation, such as
//   myfan {38k,400}<1,-2|1,-4>(8,-4,D:4,F:8,1,^60m)* [D:0..15,F:0..255]
// Blank lines and lines that start with # are passed over. Each protocol's scancode holds its parameters
// in their order, the first in the highest bits, each as wide as its range (myfan:0x50c is D=5,
// F=0x0c); a parameter kept from press to press is its toggle. They come after the sampler's own
// protocols and serve play, recording, describe and import alike. Each line that cannot be used is a
// failure that names the file, the line and the column; the other lines are added all the same.
std::string userProtocolsPath();
std::vector<Failure> addUserProtocols(std::string_view text, std::string_view fileName);

// "nec:0x408", as Linux's IR tools write a scancode, and back; reading accepts only a known protocol
// and a hexadecimal code with "0x" that fits in 32 bits, or in 40 for Kaseikyo (whether it fits the
// protocol is encode's call).
std::string scancodeText(const Scancode &scancode);
std::optional<Scancode> parseScancodeText(std::string_view text);

// A code as the published protocol list and the code collections write it: the protocol's name, then its
// parameters as NAME=VALUE in decimal or in hexadecimal after 0x ("NEC1 D=4 F=8", "Mitsubishi D=35
// F=12"). The name is matched without regard to case against ours, the published one and the spellings
// that the collections use; a parameter with a default may be left out. A failure (EX_DATAERR) names an
// unknown protocol, an unknown or missing parameter, or one out of its range.
Result<Scancode> parseCodeText(std::string_view text);
// The code as published, parameters at their defaults left out; nothing where the scancode does not fit.
std::optional<std::string> codeText(const Scancode &scancode);

// Every protocol a line, for people who write code lines: ours, the published name and the collections'
// other spellings, the carrier, and the parameters with their ranges.
std::string protocolTable();

// A scancode for people: a short label for a button's caption ("NEC 08") and its fields
// ("NEC address 0x04 command 0x08").
struct Description
{
    std::string label;
    std::string fields;
};
Description describe(const Scancode &scancode);

} // namespace sampler
