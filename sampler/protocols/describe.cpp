/*
 * Turns a scancode into a Description: a short caption label and a line that spells out the code's
 * fields. Most known protocols split the code into an address (the bits above the low byte) and a
 * command (the low byte). The Sony forms take a device from bit 16 up, and sony20 also shows the
 * middle byte as extended. An unknown protocol gets its own name and scancodeText.
 */
#include "protocols.h"

#include "hex.h"

namespace sampler {
namespace {

// Upper-case hex of at least two digits, so 0x1c reads "0x1C"; a value above 0xff keeps all of its
// digits.
std::string byteText(std::uint32_t value)
{
    return hex(value, 2, true);
}

// An address of one byte, or of two or three where the protocol's long forms have them.
std::string addressText(std::uint32_t address)
{
    // The width follows the value, so 0x12 reads "0x12" and 0x1234 reads "0x1234".
    return hex(address, address > 0xffff ? 6 : address > 0xff ? 4 : 2, true);
}

// The label, the command's digits for the caption, and the fields.
Description addressAndCommand(std::string_view label, std::string_view name, std::uint32_t code)
{
    // For nec:0x408 the address is 0x04 and the command 0x08; substr(2) drops the "0x", which
    // gives the label "NEC 08".
    const std::uint32_t address = code >> 8, command = code & 0xff;
    return {std::string(label) + ' ' + byteText(command).substr(2),
            std::string(name) + " address " + addressText(address) + " command " + byteText(command)};
}

// The device is everything from bit 16 up; the extended byte, bits 8 to 15, is only shown for the
// 20-bit form.
Description sony(std::string_view bits, std::uint32_t code, bool extended)
{
    const std::uint32_t device = code >> 16, command = code & 0xff;
    std::string fields = "Sony " + std::string(bits) + "-bit device " + byteText(device);
    if (extended)
        fields += " extended " + byteText((code >> 8) & 0xff);
    return {"SONY " + byteText(command).substr(2), fields + " command " + byteText(command)};
}

} // namespace

Description describe(const Scancode &scancode)
{
    const std::string_view protocol = scancode.protocol;
    const std::uint32_t code = scancode.code;
    if (protocol == "nec")
        return addressAndCommand("NEC", "NEC", code);
    if (protocol == "necx")
        return addressAndCommand("NECX", "NEC extended", code);
    if (protocol == "nec32")
        return {"NEC32 " + byteText(code & 0xff).substr(2), "NEC 32-bit code " + hex(code, 8, true)};
    if (protocol == "samsung32")
        return addressAndCommand("SAM32", "Samsung32", code);
    if (protocol == "jvc")
        return addressAndCommand("JVC", "JVC", code);
    if (protocol == "sony12" || protocol == "sony15" || protocol == "sony20")
        return sony(protocol.substr(4), code, protocol == "sony20");
    if (protocol == "rc5")
        return addressAndCommand("RC5", "RC-5", code);
    if (protocol == "rc6_0")
        return addressAndCommand("RC6", "RC-6 mode 0", code);
    // Unknown protocols fall back to their own name as the label.
    return {scancode.protocol, scancodeText(scancode)};
}

} // namespace sampler
