// NEC, Samsung32, JVC, Sanyo and Kaseikyo: pulse-distance codes. Every bit is a pulse of one unit and
// then a space of one unit for 0 or three units for 1, least significant bit first; a closing pulse ends
// the frame.

#include "frames.h"

namespace sampler {
namespace {

struct PulseDistance
{
    std::uint32_t headerPulse;
    std::uint32_t headerSpace;
    std::uint32_t unit;
    std::uint32_t oneSpace;
};

// NEC's unit is 562.5 us, 21 periods of its 38 kHz carrier.
constexpr PulseDistance nec{9000, 4500, 563, 1688};
constexpr PulseDistance samsung32{4500, 4500, 560, 1690};
constexpr PulseDistance jvc{8400, 4200, 526, 1578};
// Kaseikyo's unit is 16 periods of its 37 kHz carrier; its header is 8 units and 4.
constexpr PulseDistance kaseikyo{3456, 1728, 432, 1296};
constexpr unsigned kaseikyoBits = 48;
constexpr std::uint32_t necRepeatSpace = 2250;
// Sanyo: NEC's timings, 13 address bits and their inverse, then 8 command bits and their inverse.
constexpr unsigned sanyoAddressBits = 13;
constexpr unsigned sanyoBits = 2 * sanyoAddressBits + 16;

// Headers are long, so their errors are too; NEC's header and Samsung's still stay apart.
constexpr unsigned headerPercent = 30;

// Longer than any space within a frame.
constexpr std::uint32_t minimumGap(const PulseDistance &code)
{
    return 10 * code.unit;
}

// A bit's pulse has one width only, so it may be half a unit off either way.
bool isBitPulse(std::uint32_t value, const PulseDistance &code)
{
    return withinUnits(value, code.unit, 5, 15);
}

bool isHeader(Timings timings, std::size_t at, const PulseDistance &code)
{
    return at + 1 < timings.size() && near(timings[at], code.headerPulse, headerPercent)
        && near(timings[at + 1], code.headerSpace, headerPercent);
}

// `count` bits from `at`, then the closing pulse, which ends the frame; nothing when the timings are not
// such bits or something other than a silence follows them.
std::optional<std::uint64_t> readBits(Timings timings, std::size_t at, const PulseDistance &code, unsigned count)
{
    const std::size_t end = at + 2 * std::size_t(count) + 1;
    if (end > timings.size() || !endsFrame(timings, end, minimumGap(code)))
        return std::nullopt;
    std::uint64_t bits = 0;
    for (unsigned bit = 0; bit < count; ++bit) {
        const std::uint32_t space = timings[at + 2 * bit + 1];
        if (!isBitPulse(timings[at + 2 * bit], code))
            return std::nullopt;
        // Spaces of one and three units, told apart at two.
        if (withinUnits(space, code.unit, 20, 40))
            bits |= std::uint64_t(1) << bit;
        else if (!withinUnits(space, code.unit, 5, 20))
            return std::nullopt;
    }
    if (!isBitPulse(timings[end - 1], code))
        return std::nullopt;
    return bits;
}

Durations frame(const PulseDistance &code, bool header, std::uint64_t bits, unsigned count)
{
    Durations timings;
    timings.reserve(2 * count + 3);
    if (header)
        timings.insert(timings.end(), {code.headerPulse, code.headerSpace});
    for (unsigned bit = 0; bit < count; ++bit)
        timings.insert(timings.end(), {code.unit, (bits >> bit) & 1 ? code.oneSpace : code.unit});
    timings.push_back(code.unit);
    return timings;
}

std::uint32_t byte(std::uint64_t bits, unsigned index)
{
    return (bits >> (8 * index)) & 0xff;
}

// Four bytes in the order they are sent.
std::uint32_t bytes(std::uint32_t first, std::uint32_t second, std::uint32_t third, std::uint32_t fourth)
{
    return first | second << 8 | third << 16 | fourth << 24;
}

// Linux's layouts: the checks that hold decide between NEC, its extended form and its 32-bit form.
Scancode necScancode(std::uint32_t bits)
{
    const std::uint32_t address = byte(bits, 0), addressCheck = byte(bits, 1);
    const std::uint32_t command = byte(bits, 2), commandCheck = byte(bits, 3);
    if ((command ^ commandCheck) != 0xff)
        return {"nec32", addressCheck << 24 | address << 16 | commandCheck << 8 | command};
    if ((address ^ addressCheck) != 0xff)
        return {"necx", address << 16 | addressCheck << 8 | command};
    return {"nec", address << 8 | command};
}

std::uint32_t vendorParity(std::uint64_t vendor)
{
    return std::uint32_t((vendor ^ vendor >> 4 ^ vendor >> 8 ^ vendor >> 12) & 0xf);
}

// NEC's repeat code, which Sanyo shares: a header with a short space and one pulse.
std::optional<Frame> necRepeatCode(Timings timings, std::size_t at)
{
    if (!isBitPulse(timings[at + 2], nec) || !endsFrame(timings, at + 3, minimumGap(nec)))
        return std::nullopt;
    return Frame{std::nullopt, at + 3, std::nullopt};
}

bool isNecRepeatHeader(Timings timings, std::size_t at)
{
    return at + 2 < timings.size() && near(timings[at], nec.headerPulse, headerPercent)
        && near(timings[at + 1], necRepeatSpace, headerPercent);
}

} // namespace

std::optional<Frame> decodeNecFrame(Timings timings, std::size_t at, bool follows)
{
    if (follows && isNecRepeatHeader(timings, at))
        return necRepeatCode(timings, at);
    if (!isHeader(timings, at, nec))
        return std::nullopt;
    const std::optional<std::uint64_t> bits = readBits(timings, at + 2, nec, 32);
    if (!bits)
        return std::nullopt;
    return Frame{necScancode(std::uint32_t(*bits)), at + 2 + 65, std::nullopt};
}

// Linux's layout: address << 8 | command.
std::optional<Frame> decodeSanyoFrame(Timings timings, std::size_t at, bool follows)
{
    if (follows && isNecRepeatHeader(timings, at))
        return necRepeatCode(timings, at);
    if (!isHeader(timings, at, nec))
        return std::nullopt;
    const std::optional<std::uint64_t> bits = readBits(timings, at + 2, nec, sanyoBits);
    if (!bits)
        return std::nullopt;
    const std::uint32_t mask = (1u << sanyoAddressBits) - 1;
    const std::uint32_t address = *bits & mask, addressCheck = (*bits >> sanyoAddressBits) & mask;
    const std::uint32_t command = byte(*bits >> 2 * sanyoAddressBits, 0);
    const std::uint32_t commandCheck = byte(*bits >> 2 * sanyoAddressBits, 1);
    if ((address ^ addressCheck) != mask || (command ^ commandCheck) != 0xff)
        return std::nullopt;
    return Frame{Scancode{"sanyo", address << 8 | command}, at + 2 + 2 * sanyoBits + 1, std::nullopt};
}

// Samsung32 sends an address twice alike, a command and the command inverted. Our layout follows NEC's:
// address << 8 | command, or, when the two address bytes differ, first << 16 | second << 8 | command.
std::optional<Frame> decodeSamsung32Frame(Timings timings, std::size_t at, bool)
{
    if (!isHeader(timings, at, samsung32))
        return std::nullopt;
    const std::optional<std::uint64_t> bits = readBits(timings, at + 2, samsung32, 32);
    if (!bits || (byte(*bits, 2) ^ byte(*bits, 3)) != 0xff)
        return std::nullopt;
    const std::uint32_t first = byte(*bits, 0), second = byte(*bits, 1), command = byte(*bits, 2);
    const std::uint32_t code = first == second ? first << 8 | command : first << 16 | second << 8 | command;
    return Frame{Scancode{"samsung32", code}, at + 2 + 65, std::nullopt};
}

// JVC sends an address and a command; a held key repeats the frame without its header.
std::optional<Frame> decodeJvcFrame(Timings timings, std::size_t at, bool follows)
{
    const bool header = isHeader(timings, at, jvc);
    if (!header && !follows)
        return std::nullopt;
    const std::size_t first = header ? at + 2 : at;
    const std::optional<std::uint64_t> bits = readBits(timings, first, jvc, 16);
    if (!bits)
        return std::nullopt;
    return Frame{Scancode{"jvc", byte(*bits, 0) << 8 | byte(*bits, 1)}, first + 33, std::nullopt};
}

std::optional<Durations> encodeNec(std::uint32_t code)
{
    const std::uint32_t address = code >> 8, command = code & 0xff;
    return frame(nec, true, bytes(address, address ^ 0xff, command, command ^ 0xff), 32);
}

std::optional<Durations> encodeNecx(std::uint32_t code)
{
    const std::uint32_t command = code & 0xff;
    return frame(nec, true, bytes(byte(code, 2), byte(code, 1), command, command ^ 0xff), 32);
}

std::optional<Durations> encodeNec32(std::uint32_t code)
{
    return frame(nec, true, bytes(byte(code, 2), byte(code, 3), byte(code, 0), byte(code, 1)), 32);
}

std::optional<Durations> encodeSamsung32(std::uint32_t code)
{
    const std::uint32_t command = code & 0xff;
    const std::uint32_t second = byte(code, 1), first = code > 0xffff ? byte(code, 2) : second;
    return frame(samsung32, true, bytes(first, second, command, command ^ 0xff), 32);
}

std::optional<Durations> encodeJvc(std::uint32_t code)
{
    return frame(jvc, true, byte(code, 1) | byte(code, 0) << 8, 16);
}

// Kaseikyo: two vendor bytes, the XOR of the vendor's four nibbles, a device nibble, a subdevice byte, a
// function byte, and a check byte that is the XOR of the three bytes before it.
std::optional<Frame> decodeKaseikyoFrame(Timings timings, std::size_t at, bool)
{
    if (!isHeader(timings, at, kaseikyo))
        return std::nullopt;
    const std::optional<std::uint64_t> bits = readBits(timings, at + 2, kaseikyo, kaseikyoBits);
    if (!bits)
        return std::nullopt;
    const std::uint64_t vendor = *bits & 0xffff;
    const std::uint32_t third = byte(*bits, 2), subdevice = byte(*bits, 3), function = byte(*bits, 4);
    if ((third & 0xf) != vendorParity(vendor) || byte(*bits, 5) != (third ^ subdevice ^ function))
        return std::nullopt;
    const std::uint64_t code = vendor << 24 | std::uint64_t(third >> 4) << 16 | subdevice << 8 | function;
    return Frame{Scancode{"kaseikyo", code}, at + 2 + 2 * kaseikyoBits + 1, std::nullopt};
}

std::optional<Durations> encodeKaseikyo(std::uint64_t code)
{
    const std::uint64_t vendor = code >> 24;
    const std::uint32_t third = vendorParity(vendor) | std::uint32_t((code >> 16) & 0xf) << 4;
    const std::uint32_t subdevice = byte(code, 1), function = byte(code, 0);
    const std::uint64_t bits = vendor | std::uint64_t(third) << 16 | std::uint64_t(subdevice) << 24
        | std::uint64_t(function) << 32 | std::uint64_t(third ^ subdevice ^ function) << 40;
    return frame(kaseikyo, true, bits, kaseikyoBits);
}

std::optional<Durations> encodeSanyo(std::uint32_t code)
{
    const std::uint64_t mask = (1u << sanyoAddressBits) - 1, address = code >> 8, command = code & 0xff;
    const std::uint64_t bits = address | (address ^ mask) << sanyoAddressBits
        | (command | (command ^ 0xff) << 8) << 2 * sanyoAddressBits;
    return frame(nec, true, bits, sanyoBits);
}

} // namespace sampler
