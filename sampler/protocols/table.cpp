#include "table.h"

#include <array>

namespace sampler {
namespace {

// NEC's unit is 562.5 us, 21 periods of its 38 kHz carrier; the kernel's Sanyo and NEC share it, and
// NEC's repeat code.
#define NEC_TIMING "{38k,562.5}<1,-1|1,-3>"
#define NEC_REPEAT ",(16,-4,1,^108m)*)"
// RC-5's unit is 32 periods of its 36 kHz carrier, RC-6's 16; RC-6 sends its trailer bit at double width,
// so that values of two units and three stand side by side: a fifth either way is as far as they are
// told apart.
#define RC5_TIMING "{36k,32p,msb}<1,-1|-1,1>"
#define RC6_HEAD "{36k,16p,msb}<-1,1|1,-1>(6,-2,1:1,"
#define RC6_TRAILER ",<-2,2|2,-2>"
// RC-MM: a pulse of 6 periods of 36 kHz, then a space that says two bits.
#define RCMM_TIMING "{36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>(15,-10,"

constexpr std::array rows{
    ProtocolRow{"nec", NEC_TIMING "(16,-8,D:8,~D:8,F:8,~F:8,1,^108m" NEC_REPEAT "[D:0..255,F:0..255]", "D<<8|F",
                "D=scancode:8:8,F=scancode:8", "NEC {F;2}", "NEC address {D;2} command {F;2}"},
    ProtocolRow{"necx", NEC_TIMING "(16,-8,D:8,S:8,F:8,~F:8,1,^108m" NEC_REPEAT "[D:0..255,S:0..255,F:0..255]",
                "D<<16|S<<8|F", "D=scancode:8:16,S=scancode:8:8,F=scancode:8", "NECX {F;2}",
                "NEC extended address {scancode>>8;2} command {F;2}"},
    ProtocolRow{"nec32", NEC_TIMING "(16,-8,D:8,S:8,F:8,E:8,1,^108m" NEC_REPEAT "[D:0..255,S:0..255,F:0..255,E:0..255]",
                "S<<24|D<<16|E<<8|F", "S=scancode:8:24,D=scancode:8:16,E=scancode:8:8,F=scancode:8", "NEC32 {F;2}",
                "NEC 32-bit code {scancode;8}"},
    ProtocolRow{"sanyo", NEC_TIMING "(16,-8,D:13,~D:13,F:8,~F:8,1,^108m" NEC_REPEAT "[D:0..8191,F:0..255]", "D<<8|F",
                "D=scancode:13:8,F=scancode:8", "SANYO {F;2}", "Sanyo address {D;2} command {F;2}"},
    // Kaseikyo, the 48-bit family of Japanese makers: a vendor (0x2002 for Panasonic), the XOR of its four
    // nibbles, a device nibble, a subdevice and a function, and a check byte that is the XOR of the three
    // bytes before it. Ours: vendor << 24 | device << 16 | subdevice << 8 | function.
    ProtocolRow{"kaseikyo",
                "{37k,432}<1,-1|1,-3>(8,-4,V:16,X:4,D:4,S:8,F:8,G:8,1,^130m)* {X=(V^V>>4^V>>8^V>>12)&15,G=(X|D<<4)^S^F}"
                "[V:0..65535,D:0..15,S:0..255,F:0..255]",
                "V<<24|D<<16|S<<8|F", "V=scancode:16:24,D=scancode:4:16,S=scancode:8:8,F=scancode:8", "KASEI {F;2}",
                "Kaseikyo vendor {V;4} device {D} subdevice {S;2} function {F;2}"},
    // Samsung32 sends its address twice alike. Ours follows NEC: address << 8 | command, or, when the two
    // address bytes differ, first << 16 | second << 8 | command.
    ProtocolRow{"samsung32", "{38k,1}<560,-560|560,-1690>(4500,-4500,D:8,S:8,F:8,~F:8,560,^108m)* [D:0..255,S:0..255,F:0..255]",
                "(D!=S)*D<<16|S<<8|F", "D=scancode:8:16+(scancode<=0xffff)*scancode:8:8,S=scancode:8:8,F=scancode:8",
                "SAM32 {F;2}", "Samsung32 address {scancode>>8;2} command {F;2}"},
    // A held key repeats JVC's frame without its header.
    ProtocolRow{"jvc", "{38k,1}<526,-526|526,-1578>(8400,-4200,D:8,F:8,526,^55m,(D:8,F:8,526,^55m)*) [D:0..255,F:0..255]",
                "D<<8|F", "D=scancode:8:8,F=scancode:8", "JVC {F;2}", "JVC address {D;2} command {F;2}"},
    // Sharp sends each frame twice, the second with its command, expansion and check bits inverted.
    ProtocolRow{"sharp", "{38k,1}<320,-680|320,-1680>(D:5,F:8,1:1,0:1,320,-40m,D:5,~F:8,0:1,1:1,320,^150m)* [D:0..31,F:0..255]",
                "D<<8|F", "D=scancode:5:8,F=scancode:8", "SHARP {F;2}", "Sharp address {D;2} command {F;2}", 0.25, 400},
    // XMP: nibbles of 16 lengths, each half of the frame checked by a nibble that makes it add up to a
    // multiple of 16; the OEM byte 0x44; a held key's frames have 8 in the toggle nibble T.
    ProtocolRow{"xmp",
                "{38k,1,msb}<210,-760|210,-896|210,-1032|210,-1168|210,-1304|210,-1440|210,-1576|210,-1712|210,-1848|"
                "210,-1984|210,-2120|210,-2256|210,-2392|210,-2528|210,-2664|210,-2800>"
                "([T=0][T=8],S:4:4,C1:4,S:4,15:4,68:8,D:8,210,-13.8m,S:4:4,C2:4,T:4,S:4,F:16,210,^143m)+"
                "{C1=-(S:4:4+S:4+15+4+4+D:4:4+D:4)&15,C2=-(S:4:4+S:4+T+F:4:12+F:4:8+F:4:4+F:4)&15}"
                "[D:0..255,S:0..255,F:0..65535]",
                "D<<24|S<<16|F", "D=scancode:8:24,S=scancode:8:16,F=scancode:16", "XMP {F;4}",
                "XMP device {D;2} subaddress {S;2} command {F;4}", 0.25, 54},
    ProtocolRow{"rc6_0", RC6_HEAD "0:3" RC6_TRAILER "(T:1),D:8,F:8,^240)* [D:0..255,F:0..255,T@:0..1=0]", "D<<8|F",
                "D=scancode:8:8,F=scancode:8", "RC6 {F;2}", "RC-6 mode 0 address {D;2} command {F;2}", 0.2},
    // Media Center remotes send mode 6A with the customer 0x800f and their toggle in bit 15, which Linux
    // leaves out of the scancode.
    ProtocolRow{"rc6_mce", RC6_HEAD "6:3" RC6_TRAILER "(0:1),0x800f:16,T:1,C:15,^240)* [C:0..32767,T@:0..1=0]",
                "0x800f<<16|C", "C=scancode:15", "MCE {C:8;2}",
                "RC-6 Media Center customer 0x800F address {C:8:8;2} command {C:8;2}", 0.2},
    ProtocolRow{"rc6_6a_32", RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:32,^240)* [C:0..4294967295]", "C", "C=scancode",
                "RC6A {C:8;2}", "RC-6 mode 6A 32-bit customer {C:16:16;4} address {C:8:8;2} command {C:8;2}", 0.2},
    ProtocolRow{"rc6_6a_24", RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:24,^240)* [C:0..16777215]", "C", "C=scancode",
                "RC6A {C:8;2}", "RC-6 mode 6A 24-bit code {C}", 0.2},
    ProtocolRow{"rc6_6a_20", RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:20,^240)* [C:0..1048575]", "C", "C=scancode",
                "RC6A {C:8;2}", "RC-6 mode 6A 20-bit code {C}", 0.2},
    ProtocolRow{"sony12", "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:5,^45m)* [D:0..31,F:0..127]", "D<<16|F",
                "D=scancode:16:16,F=scancode:16", "SONY {F;2}", "Sony 12-bit device {D;2} command {F;2}"},
    ProtocolRow{"sony15", "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:8,^45m)* [D:0..255,F:0..127]", "D<<16|F",
                "D=scancode:16:16,F=scancode:16", "SONY {F;2}", "Sony 15-bit device {D;2} command {F;2}"},
    ProtocolRow{"sony20", "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:5,S:8,^45m)* [D:0..31,S:0..255,F:0..127]", "D<<16|S<<8|F",
                "D=scancode:16:16,S=scancode:8:8,F=scancode:8", "SONY {F;2}",
                "Sony 20-bit device {D;2} extended {S;2} command {F;2}"},
    // RC-5X: RC-5's start bits, toggle and address, a space of four units, then the command's 6 low bits
    // and 6 extended bits. As in RC-5, the second start bit holds the command's seventh bit inverted.
    ProtocolRow{"rc5x_20", RC5_TIMING "(1:1,~F:1:6,T:1,D:5,-4,F:6,E:6,^128)* [D:0..31,F:0..127,E:0..63,T@:0..1=0]",
                "D<<16|F<<8|E", "D=scancode:16:16,F=scancode:8:8,E=scancode:8", "RC5X {F;2}",
                "RC-5X address {D;2} command {F;2} extended {E;2}"},
    // The Streamzap form of RC-5: a start bit, then 14 bits, the second of them the toggle, which Linux
    // leaves out of the scancode.
    ProtocolRow{"rc5_sz", RC5_TIMING "(1:1,A:1,T:1,C:12,^128)* [A:0..1,C:0..4095,T@:0..1=0]", "A<<13|C",
                "A=scancode:1:13,C=scancode:12", "RC5SZ {C:8;2}", "RC-5 Streamzap code {A<<13|C}"},
    ProtocolRow{"rc5", RC5_TIMING "(1:1,~F:1:6,T:1,D:5,F:6,^128)* [D:0..31,F:0..127,T@:0..1=0]", "D<<8|F",
                "D=scancode:16:8,F=scancode:8", "RC5 {F;2}", "RC-5 address {D;2} command {F;2}"},
    ProtocolRow{"rc_mm_12", RCMM_TIMING "C:12,6,^28m)* [C:0..4095]", "C", "C=scancode", "RCMM {C:8;2}",
                "RC-MM 12-bit code {C}", 0.25, 67},
    ProtocolRow{"rc_mm_24", RCMM_TIMING "C:24,6,^28m)* [C:0..16777215]", "C", "C=scancode", "RCMM {C:8;2}",
                "RC-MM 24-bit code {C}", 0.25, 67},
    ProtocolRow{"rc_mm_32", RCMM_TIMING "C:32,6,^28m)* [C:0..4294967295]", "C", "C=scancode", "RCMM {C:8;2}",
                "RC-MM 32-bit code {C}", 0.25, 67},
};

// Flipper's parsed codes, whose NECext is NEC, NEC extended or NEC 32-bit as its bytes are; Flipper's
// RC5X is RC-5 with the command's seventh bit in the second start bit, which RC-5's scancode holds. And
// the Pronto short forms, each a few data words.
constexpr std::array forms{
    ForeignForm{"flipper", "NEC", "nec", "address<256&&command<256", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "NECext", "nec", "address<65536&&command<65536&&address:8==~address:8:8&&command:8==~command:8:8",
                "D=address:8,F=command:8", "address=D|(~D&255)<<8,command=F|(~F&255)<<8"},
    ForeignForm{"flipper", "NECext", "necx", "address<65536&&command<65536&&command:8==~command:8:8",
                "D=address:8,S=address:8:8,F=command:8", "address=D|S<<8,command=F|(~F&255)<<8"},
    ForeignForm{"flipper", "NECext", "nec32", "address<65536&&command<65536", "D=address:8,S=address:8:8,F=command:8,E=command:8:8",
                "address=D|S<<8,command=F|E<<8"},
    ForeignForm{"flipper", "Samsung32", "samsung32", "address<256&&command<256", "D=address,S=address,F=command",
                "address=D,command=F"},
    ForeignForm{"flipper", "RC5", "rc5", "address<32&&command<64", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "RC5X", "rc5", "address<32&&command<128", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "RC6", "rc6_0", "address<256&&command<256", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC", "sony12", "address<32&&command<128", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC15", "sony15", "address<256&&command<128", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC20", "sony20", "address<8192&&command<128", "D=address:5,S=address:8:5,F=command",
                "address=D|S<<5,command=F"},
    ForeignForm{"pronto", "5000", "rc5", "w0<32&&w1<128", "D=w0,F=w1", "w0=D,w1=F"},
    ForeignForm{"pronto", "5001", "rc5x_20", "w0<32&&w1<128&&w2<64", "D=w0,F=w1,E=w2", "w0=D,w1=F,w2=E"},
    ForeignForm{"pronto", "6000", "rc6_0", "w0<256&&w1<256", "D=w0,F=w1", "w0=D,w1=F"},
    ForeignForm{"pronto", "900A", "nec", "w0<65536&&w1<65536&&w0:8==~w0:8:8&&w1:8==~w1:8:8", "D=w0:8:8,F=w1:8:8",
                "w0=D<<8|(~D&255),w1=F<<8|(~F&255)"},
    ForeignForm{"pronto", "900A", "necx", "w0<65536&&w1<65536&&w1:8==~w1:8:8", "D=w0:8:8,S=w0:8,F=w1:8:8",
                "w0=D<<8|S,w1=F<<8|(~F&255)"},
};

} // namespace

std::span<const ProtocolRow> protocolRows()
{
    return rows;
}

std::span<const ForeignForm> foreignForms()
{
    return forms;
}

} // namespace sampler
