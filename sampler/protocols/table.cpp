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
// XMP's nibbles: a pulse, then a space of 16 lengths 136 us apart.
#define XMP_TIMING                                                                                                    \
    "{38k,1,msb}<210,-760|210,-896|210,-1032|210,-1168|210,-1304|210,-1440|210,-1576|210,-1712|210,-1848|"           \
    "210,-1984|210,-2120|210,-2256|210,-2392|210,-2528|210,-2664|210,-2800>"
// RC-MM: a pulse of 6 periods of 36 kHz, then a space that says two bits.
#define RCMM_TIMING "{36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>(15,-10,"

// Rows that say a frame of another row's in part of its codes (Apple's, Tivo's and Yamaha's among NEC's
// 32-bit codes; Panasonic's among Kaseikyo's) stand above it, so that the frame is named as its maker's.
constexpr ProtocolRow rows[]{
    {.name = "nec", .published = "NEC1", .aliases = "NEC NEC2",
     .irp = NEC_TIMING "(16,-8,D:8,~D:8,F:8,~F:8,1,^108m" NEC_REPEAT "[D:0..255,F:0..255]",
     .scancode = "D<<8|F", .fromScancode = "D=scancode:8:8,F=scancode:8", .caption = "NEC {F;2}",
     .fields = "NEC address {D;2} command {F;2}"},
    {.name = "necx", .published = "NEC1", .aliases = "NEC NEC2",
     .irp = NEC_TIMING "(16,-8,D:8,S:8,F:8,~F:8,1,^108m" NEC_REPEAT "[D:0..255,S:0..255=255-D,F:0..255]",
     .scancode = "D<<16|S<<8|F", .fromScancode = "D=scancode:8:16,S=scancode:8:8,F=scancode:8",
     .caption = "NECX {F;2}", .fields = "NEC extended address {scancode>>8;2} command {F;2}"},
    {.name = "apple", .published = "Apple",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,C:1,F:7,PairID:8,1,^108m,(16,-4,1,^108m)*){C=1-(#D+#S+#F+#PairID)%2,S=135}"
            "[D:0..255=238,F:0..127,PairID:0..255]"},
    {.name = "tivo", .published = "Tivo",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,U:4,~F:4:4,1,-78,(16,-4,1,-173)*)"
            "[D:133..133=133,S:48..48=48,F:0..255,U:0..15]"},
    {.name = "nec1_yamaha", .published = "NEC1-Yamaha", .aliases = "NEC-Yamaha",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,E0:1,~F:6:1,E7:1,1,^108m,(16,-4,1,^108m)*){E0=(~Y:1:1)^(F:1),E7=(~Y:1)^(F:1:7)}"
            "[D:0..255,S:0..255=255-D,F:0..255,Y:1..3]"},
    {.name = "nec1_rnc", .published = "NEC1-rnc",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,~F:4:4,~F:4,1,^108m,(16,-4,1,^108m)*)"
            "[D:0..255,S:0..255=255-D,F:0..255]"},
    {.name = "ortek_neclike", .published = "Ortek_NEClike",
     .irp = "{40.0k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,F:4:4,~F:4,1,^108m,(16,-4,1,-3,1,^108m)*)"
            "[D:0..255,S:0..255,F:0..255]"},
    // NEC1-f16's F is a 16-bit function, sent from its low bit: F=254 is the bytes FE 00.
    {.name = "nec32", .published = "NEC1-f16", .aliases = "NEC2-f16 NEC-f16",
     .irp = NEC_TIMING "(16,-8,D:8,S:8,F:16,1,^108m" NEC_REPEAT "[D:0..255,S:0..255=255-D,F:0..65535]",
     .scancode = "S<<24|D<<16|F", .fromScancode = "S=scancode:8:24,D=scancode:8:16,F=scancode:16",
     .caption = "NEC32 {F:8;2}", .fields = "NEC 32-bit code {scancode;8}"},
    {.name = "nec48", .published = "48-NEC1", .aliases = "48-NEC 48-NEC2",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,~F:8,E:8,~E:8,1,^108m,(16,-4,1,^108m)*)"
            "[D:0..255,S:0..255=255-D,F:0..255,E:0..255]"},
    {.name = "dgtec", .published = "Dgtec",
     .irp = "{38k,560}<1,-1|1,-3>"
            "(16,-8,D:8,F:8,~F:8,1,^108m,(16,-4,1,^108m)*)"
            "[D:0..255,F:0..255]"},
    {.name = "akord", .published = "Akord",
     .irp = "{37.0k,477,msb}<1,-1|1,-2>"
            "(18,-8,D:8,S:8,F:8,~F:8,1,-40m,(18,-5,1,-78m)*)"
            "[D:0..255,S:0..255,F:0..255]"},
    {.name = "pioneer", .published = "Pioneer",
     .irp = "{40k,564}<1,-1|1,-3>"
            "(16,-8,D:8,S:8,F:8,~F:8,1,^108m)*"
            "[D:0..255,S:0..255=255-D,F:0..255]"},
    {.name = "digivision", .published = "Digivision",
     .irp = "{38.0k,182}<3,-3|3,-6>"
            "(20,-10,D:8,Dev2:8,Dev3:8,20,-10,F:8,~F:8,3,^108m,(20,-20,3,^108m)*)"
            "[D:0..255,Dev2:0..255,Dev3:0..255,F:0..255]"},
    {.name = "guangzhou", .published = "GuangZhou",
     .irp = "{38.0k,182}<3,-3|3,-6>"
            "(20,-10,T:2,D:6,F:8,S:8,20,-10,~T:2,D:6,~F:8,3,^108m,(20,-20,3,^108m)*){T=3}"
            "[D:0..63,F:0..255,S:0..255]"},
    {.name = "samsung20", .published = "Samsung20",
     .irp = "{38.4k,564}<1,-1|1,-3>"
            "(8,-8,D:6,S:6,F:8,1,^100m)*"
            "[D:0..63,S:0..63,F:0..255]"},
    {.name = "samsung36", .published = "Samsung36",
     .irp = "{37.9k,560,33%}<1,-1|1,-3>"
            "(4500u,-4500u,D:8,S:8,1,-9,E:4,F:8,~F:8,1,^108m)*"
            "[D:0..255,S:0..255,F:0..255,E:0..15]"},
    {.name = "samsung_smt_g", .published = "Samsung-SMT-G",
     .irp = "{38.5k,497,msb}<1,-1|1,-3>"
            "(4497u,-4497u,D:16,1,-4497u,S:4,F:16,1,^120m)*"
            "[D:0..65335,S:0..15,F:0..65535]"},
    // Sanyo's 13-bit address, which the collections split into a device of 8 bits and a subdevice of 5.
    {.name = "sanyo", .published = "Aiwa", .irp = NEC_TIMING "(16,-8,D:8,S:5,~D:8,~S:5,F:8,~F:8,1,^108m" NEC_REPEAT
                                        "[D:0..255,S:0..31,F:0..255]",
     .scancode = "(S<<8|D)<<8|F", .fromScancode = "D=scancode:8:8,S=scancode:5:16,F=scancode:8",
     .caption = "SANYO {F;2}", .fields = "Sanyo address {S<<8|D;2} command {F;2}"},
    {.name = "panasonic", .published = "Panasonic",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,2:8,32:8,D:8,S:8,F:8,(D^S^F):8,1,^130m)*"
            "[D:0..255,S:0..255,F:0..255]"},
    {.name = "panasonic2", .published = "Panasonic2",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,2:8,32:8,D:8,S:8,X:8,F:8,(D^S^X^F):8,1,^130m)*"
            "[D:0..255,S:0..255,F:0..255,X:0..255]"},
    {.name = "denon_k", .published = "Denon-K",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,84:8,50:8,0:4,D:4,S:4,F:12,((D*16)^S^(F*16)^(F:8:4)):8,1,^130m)*"
            "[D:0..15,S:0..15,F:0..4095]"},
    {.name = "jvc48", .published = "JVC-48",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,3:8,1:8,D:8,S:8,F:8,(D^S^F):8,1,^130m)*"
            "[D:0..255,S:0..255,F:0..255]"},
    {.name = "jvc56", .published = "JVC-56",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,3:8,1:8,D:8,S:8,X:8,F:8,(D^S^X^F):8,1,^130m)*"
            "[D:0..255,S:0..255,F:0..255,X:0..255]"},
    {.name = "fujitsu", .published = "Fujitsu",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,20:8,99:8,0:4,E:4,D:8,S:8,F:8,1,-110)*"
            "[D:0..255,S:0..255=D,F:0..255,E:0..15=0]"},
    {.name = "sharp_dvd", .published = "SharpDVD",
     .irp = "{38k,400}<1,-1|1,-3>"
            "(8,-4,170:8,90:8,15:4,D:4,S:8,F:8,E:4,C:4,1,-48)*{C = D ^ S:4:0 ^ S:4:4 ^ F:4:0 ^ F:4:4 ^ E:4}"
            "[D:0..15,S:0..255,F:0..255,E:0..15=1]"},
    {.name = "teac_k", .published = "Teac-K",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,67:8,83:8,X:4,D:4,S:8,F:8,T:8,1,-100,(8,-8,1,-100)*){T=D+S:4:0+S:4:4+F:4:0+F:4:4}"
            "[D:0..15,S:0..255,F:0..255,X:0..15=1]"},
    {.name = "mitsubishi_k", .published = "Mitsubishi-K",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,35:8,203:8,X:4,D:8,S:8,F:8,T:4,1,-100)* {X=6,T=-S:4:0-S:4:4-F:4:0-F:4:4+15}"
            "[D:0..255,F:0..255,S:0..255]"},
    {.name = "kaseikyo56", .published = "Kaseikyo56",
     .irp = "{37k,432}<1,-1|1,-3>"
            "(8,-4,M:8,N:8,H:4,D:4,S:8,E:8,F:8,G:8,1,^130m)*"
            "{H=((M^N)::4)^(M^N),chksum=S^G^F^(E*16)^D,C=chksum::4 ^ chksum}"
            "[D:0..15,S:0..255,F:0..255,G:0..255,M:0..255,N:0..255,E:0..255]"},
    // Kaseikyo, the 48-bit family of Japanese makers: a vendor (0x2002 for Panasonic), the XOR of its four
    // nibbles, a device nibble, a subdevice and a function, and a check byte that is the XOR of the three
    // bytes before it. Ours: vendor << 24 | device << 16 | subdevice << 8 | function.
    {.name = "kaseikyo",
     .irp = "{37k,432}<1,-1|1,-3>(8,-4,V:16,X:4,D:4,S:8,F:8,G:8,1,^130m)* {X=(V^V>>4^V>>8^V>>12)&15,G=(X|D<<4)^S^F}"
            "[V:0..65535,D:0..15,S:0..255,F:0..255]",
     .scancode = "V<<24|D<<16|S<<8|F", .fromScancode = "V=scancode:16:24,D=scancode:4:16,S=scancode:8:8,F=scancode:8",
     .caption = "KASEI {F;2}", .fields = "Kaseikyo vendor {V;4} device {D} subdevice {S;2} function {F;2}"},
    // Samsung32 sends its address twice alike. Ours follows NEC: address << 8 | command, or, when the two
    // address bytes differ, first << 16 | second << 8 | command, and bit 24 set where the first is 0. The collections know it by the form of NEC
    // with a short header.
    {.name = "samsung32", .published = "NECx2", .aliases = "NECx NECx1 Samsung32",
     .irp = "{38k,1}<560,-560|560,-1690>(4500,-4500,D:8,S:8,F:8,~F:8,560,^108m)* [D:0..255,S:0..255=255-D,F:0..255]",
     .scancode = "(D!=S)*(D<<16|(D==0)<<24)|S<<8|F",
     .fromScancode = "D=scancode:8:16+(scancode<=0xffff)*scancode:8:8,S=scancode:8:8,F=scancode:8",
     .caption = "SAM32 {F;2}", .fields = "Samsung32 address {scancode>>8;2} command {F;2}"},
    // A held key repeats JVC's frame without its header.
    {.name = "jvc", .published = "JVC",
     .irp = "{38k,1}<526,-526|526,-1578>(8400,-4200,D:8,F:8,526,^55m,(D:8,F:8,526,^55m)*) [D:0..255,F:0..255]",
     .scancode = "D<<8|F", .fromScancode = "D=scancode:8:8,F=scancode:8", .caption = "JVC {F;2}",
     .fields = "JVC address {D;2} command {F;2}"},
    // Sharp sends each frame twice, the second with its command, expansion and check bits inverted.
    {.name = "sharp", .published = "Sharp",
     .irp = "{38k,1}<320,-680|320,-1680>(D:5,F:8,1:1,0:1,320,-40m,D:5,~F:8,0:1,1:1,320,^150m)* [D:0..31,F:0..255]",
     .scancode = "D<<8|F", .fromScancode = "D=scancode:5:8,F=scancode:8", .caption = "SHARP {F;2}",
     .fields = "Sharp address {D;2} command {F;2}", .pairSlack = 400},
    // XMP: nibbles of 16 lengths, each half of the frame checked by a nibble that makes it add up to a
    // multiple of 16; the OEM byte 0x44; a held key's frames have 8 in the toggle nibble T, and the frame
    // sent when the key is let go 9.
    {.name = "xmp", .published = "XMP",
     .irp = XMP_TIMING
            "([T=0][T=8][T=9],S:4:4,C1:4,S:4,15:4,68:8,D:8,210,-13.8m,S:4:4,C2:4,T:4,S:4,F:16,210,^143m)+"
            "{C1=-(S:4:4+S:4+15+4+4+D:4:4+D:4)&15,C2=-(S:4:4+S:4+T+F:4:12+F:4:8+F:4:4+F:4)&15}"
            "[D:0..255,S:0..255,F:0..65535]",
     .scancode = "D<<24|S<<16|F", .fromScancode = "D=scancode:8:24,S=scancode:8:16,F=scancode:16",
     .caption = "XMP {F;4}", .fields = "XMP device {D;2} subaddress {S;2} command {F;4}", .pairSlack = 54},
    {.name = "rc6_0", .published = "RC6",
     .irp = RC6_HEAD "0:3" RC6_TRAILER "(T:1),D:8,F:8,^240)* [D:0..255,F:0..255,T@:0..1=0]",
     .scancode = "D<<8|F", .fromScancode = "D=scancode:8:8,F=scancode:8", .caption = "RC6 {F;2}",
     .fields = "RC-6 mode 0 address {D;2} command {F;2}", .tolerance = 0.2},
    // Media Center remotes send mode 6A with the customer 0x800f (0x80, then the collections' subdevice
    // 15) and their toggle in bit 15, which Linux leaves out of the scancode.
    {.name = "rc6_mce", .published = "MCE",
     .irp = RC6_HEAD "6:3" RC6_TRAILER "(0:1),128:8,S:8,T:1,D:7,F:8,^240)* [D:0..127,S:15..15,F:0..255,T@:0..1=0]",
     .scancode = "0x80<<24|S<<16|D<<8|F", .fromScancode = "S=scancode:8:16,D=scancode:7:8,F=scancode:8",
     .caption = "MCE {F;2}", .fields = "RC-6 Media Center customer 0x800F address {D;2} command {F;2}",
     .tolerance = 0.2},
    {.name = "rc6_6a_32", .irp = RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:32,^240)* [C:0..4294967295]",
     .scancode = "C", .fromScancode = "C=scancode", .caption = "RC6A {C:8;2}",
     .fields = "RC-6 mode 6A 32-bit customer {C:16:16;4} address {C:8:8;2} command {C:8;2}", .tolerance = 0.2},
    {.name = "rc6_6a_24", .irp = RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:24,^240)* [C:0..16777215]",
     .scancode = "C", .fromScancode = "C=scancode", .caption = "RC6A {C:8;2}",
     .fields = "RC-6 mode 6A 24-bit code {C}", .tolerance = 0.2},
    {.name = "rc6_6a_20", .irp = RC6_HEAD "6:3" RC6_TRAILER "(0:1),C:20,^240)* [C:0..1048575]",
     .scancode = "C", .fromScancode = "C=scancode", .caption = "RC6A {C:8;2}",
     .fields = "RC-6 mode 6A 20-bit code {C}", .tolerance = 0.2},
    // The set-top boxes' 28-bit form of mode 6.
    {.name = "rc6_6_28", .published = "RC6-6-28",
     .irp = RC6_HEAD "6:3" RC6_TRAILER "(T:1),D:8,S:12,F:8,^240)* [D:0..255,S:0..4095,F:0..255,T@:0..1=0]",
     .tolerance = 0.2},
    {.name = "sony12", .published = "Sony12", .irp = "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:5,^45m)* [D:0..31,F:0..127]",
     .scancode = "D<<16|F", .fromScancode = "D=scancode:16:16,F=scancode:16", .caption = "SONY {F;2}",
     .fields = "Sony 12-bit device {D;2} command {F;2}"},
    {.name = "sony15", .published = "Sony15", .irp = "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:8,^45m)* [D:0..255,F:0..127]",
     .scancode = "D<<16|F", .fromScancode = "D=scancode:16:16,F=scancode:16", .caption = "SONY {F;2}",
     .fields = "Sony 15-bit device {D;2} command {F;2}"},
    {.name = "sony20", .published = "Sony20",
     .irp = "{40k,600}<1,-1|2,-1>(4,-1,F:7,D:5,S:8,^45m)* [D:0..31,S:0..255,F:0..127]",
     .scancode = "D<<16|S<<8|F", .fromScancode = "D=scancode:16:16,S=scancode:8:8,F=scancode:8",
     .caption = "SONY {F;2}", .fields = "Sony 20-bit device {D;2} extended {S;2} command {F;2}"},
    // RC-5X: RC-5's start bits, toggle and address, a space of four units, then the command's 6 low bits
    // and 6 extended bits. As in RC-5, the second start bit holds the command's seventh bit inverted.
    {.name = "rc5x_20", .published = "RC5x",
     .irp = RC5_TIMING "(1:1,~S:1:6,T:1,D:5,-4,S:6,F:6,^128)* [D:0..31,S:0..127,F:0..63,T@:0..1=0]",
     .scancode = "D<<16|S<<8|F", .fromScancode = "D=scancode:16:16,S=scancode:8:8,F=scancode:8",
     .caption = "RC5X {S;2}", .fields = "RC-5X address {D;2} command {S;2} extended {F;2}"},
    // The Streamzap form of RC-5: a start bit, then 14 bits, the second of them the toggle, which Linux
    // leaves out of the scancode. As in RC-5, the second start bit is the command's seventh bit inverted.
    {.name = "rc5_sz", .published = "StreamZap",
     .irp = RC5_TIMING "(1:1,~F:1:6,T:1,D:6,F:6,^128)* [D:0..63,F:0..127,T@:0..1=0]",
     .scancode = "(1-F:1:6)<<13|D<<6|F:6", .fromScancode = "D=scancode:6:6,F=scancode:6|(1-scancode:1:13)<<6",
     .caption = "RC5SZ {F;2}", .fields = "RC-5 Streamzap code {scancode}"},
    {.name = "rc5", .published = "RC5", .irp = RC5_TIMING "(1:1,~F:1:6,T:1,D:5,F:6,^128)* [D:0..31,F:0..127,T@:0..1=0]",
     .scancode = "D<<8|F", .fromScancode = "D=scancode:16:8,F=scancode:8", .caption = "RC5 {F;2}",
     .fields = "RC-5 address {D;2} command {F;2}"},
    {.name = "rc_mm_12", .irp = RCMM_TIMING "C:12,6,^28m)* [C:0..4095]", .scancode = "C",
     .fromScancode = "C=scancode", .caption = "RCMM {C:8;2}", .fields = "RC-MM 12-bit code {C}",
     .pairSlack = 67},
    {.name = "rc_mm_24", .irp = RCMM_TIMING "C:24,6,^28m)* [C:0..16777215]", .scancode = "C",
     .fromScancode = "C=scancode", .caption = "RCMM {C:8;2}", .fields = "RC-MM 24-bit code {C}",
     .pairSlack = 67},
    {.name = "rc_mm_32", .irp = RCMM_TIMING "C:32,6,^28m)* [C:0..4294967295]", .scancode = "C",
     .fromScancode = "C=scancode", .caption = "RCMM {C:8;2}", .fields = "RC-MM 32-bit code {C}",
     .pairSlack = 67},
    // The Sharp frame's halves, each alone, and Denon's protocol, which is Sharp's with other fixed bits.
    // A Denon press is both halves, the second with F inverted, as Sharp's.
    {.name = "denon", .published = "Denon",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:5,F:8,0:2,1,-165,D:5,~F:8,3:2,1,-165)*"
            "[D:0..31,F:0..255]", .pairSlack = 400},
    {.name = "sharp1", .published = "Sharp{1}",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:5,F:8,1:2,1,-165)*"
            "[D:0..31,F:0..255]", .pairSlack = 400},
    {.name = "sharp2", .published = "Sharp{2}",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:5,~F:8,2:2,1,-165)*"
            "[D:0..31,F:0..255]", .pairSlack = 400},
    {.name = "denon1", .published = "Denon{1}",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:5,F:8,0:2,1,-165)*"
            "[D:0..31,F:0..255]"},
    {.name = "denon2", .published = "Denon{2}",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:5,~F:8,3:2,1,-165)*"
            "[D:0..31,F:0..255]"},
    {.name = "sharp_old", .published = "Sharp_Old",
     .irp = "{38k,264}<1,-3|1,-7>"
            "(D:3,F:8,0:1,1,^49m,(D:3,~F:8,1:1,1,^49m,D:3,F:8,0:1,1,^49m)*)"
            "[D:0..7,F:0..255]"},
    // JVC's frame without its header, as a held key repeats it; Mitsubishi's, much like it at another pace.
    {.name = "jvc2", .published = "JVC{2}",
     .irp = "{37.9k,527,33%}<1,-1|1,-3>"
            "(D:8,F:8,1,^46.42m)*"
            "[D:0..255,F:0..255]"},
    {.name = "mitsubishi", .published = "Mitsubishi",
     .irp = "{32.6k,300}<1,-3|1,-7>"
            "(D:8,F:8,1,-80)*"
            "[D:0..127,F:0..255]"},
    // Sony's 8-bit form, and the Philips families around RC-5 and RC-6.
    {.name = "sony8", .published = "Sony8",
     .irp = "{40k,600}<1,-1|2,-1>"
            "(4,-1,F:8,^45m)"
            "[F:0..255]"},
    {.name = "rc5_7f", .published = "RC5-7F",
     .irp = "{36k,msb,889}<1,-1|-1,1>"
            "((1,~D:1:5,T:1,D:5,F:7,^114m)*,T=1-T)"
            "[D:0..63,F:0..127,T@:0..1=0]"},
    {.name = "adnotam", .published = "AdNotam",
     .irp = "{35.7k,895,msb}<1,-1|-1,1>"
            "(1,-2,1,D:6,F:6,^114m)*"
            "[D:0..63,F:0..63]"},
    {.name = "rc6_6_20", .published = "RC6-6-20",
     .irp = "{36k,444,msb}<-1,1|1,-1>"
            "((6,-2,1:1,6:3,<-2,2|2,-2>(T:1),D:8,S:4,F:8,-100m)*,T=1-T)"
            "[D:0..255,S:0..15,F:0..255,T@:0..1=0]"},
    {.name = "replay", .published = "Replay", .aliases = "RC6-6-24",
     .irp = "{36k,444,msb}<-1,1|1,-1>"
            "(6,-2,1:1,6:3,<-2,2|2,-2>(T:1),D:8,S:8,F:8,-100m)*"
            "[D:0..255,S:0..255,F:0..255,T@:0..1=0]"},
    {.name = "mce", .published = "MCE",
     .irp = "{36k,444,msb}<-1,1|1,-1>"
            "((6,-2,1:1,6:3,-2,2,OEM1:8,S:8,T:1,D:7,F:8,^107m)*,T=1-T){OEM1=128}"
            "[D:0..127,S:0..255,F:0..255,T@:0..1=0]"},
    {.name = "xmp1", .published = "XMP-1",
     .irp = XMP_TIMING
            "([T=0][T=8],S:4:4,C1:4,S:4,15:4,OEM:8,D:8,210u,-13.8m,S:4:4,C2:4,T:4,S:4,F:8,0:8,210u,-80.4m)+"
            "{C1=-(S+S::4+15+OEM+OEM::4+D+D::4),C2=-(S+S::4+T+256*F+16*F+F+F::4)}"
            "[D:0..255,S:0..255,F:0..255,OEM:0..255=68]",
     .pairSlack = 54},
    {.name = "xmp2", .published = "XMP-2",
     .irp = XMP_TIMING
            "([T=0][T=8],S:4:4,C1:4,S:4,15:4,OEM:8,D:8,210u,-13.8m,S:4:4,C2:4,T:4,S:4,F:16,210u,-80.4m)+"
            "{C1=-(S+S::4+15+OEM+OEM::4+D+D::4),C2=-(S+S::4+T+F+F::4+F::8+F::12)}"
            "[D:0..255,S:0..255,F:0..255,OEM:0..255=68]",
     .pairSlack = 54},
    {.name = "velodyne", .published = "Velodyne",
     .irp = XMP_TIMING
            "([T=0][T=8],S:4:4,~C:4,S:4,15:4,D:4,T:4,F:8,210u,-79m)+{C=(8+S:4+S:4:4+15+D+T+F:4+F:4:4)&15}"
            "[D:0..15,S:0..255,F:0..255]",
     .pairSlack = 54},
    // Pulse-distance codes of 4-unit headers.
    {.name = "akai", .published = "Akai",
     .irp = "{38k,289}<1,-2.6|1,-6.3>"
            "(D:3,F:7,1,^25.3m)*"
            "[D:0..7,F:0..127]"},
    {.name = "matsui", .published = "Matsui",
     .irp = "{38k,525}<1,-1|1,-3>"
            "(D:3,F:7,1,^30.5m)*"
            "[D:0..7,F:0..127]"},
    {.name = "emerson", .published = "Emerson",
     .irp = "{36.7k,872}<1,-1|1,-3>"
            "(4,-4,D:6,F:6,~D:6,~F:6,1,-39)*"
            "[D:0..63,F:0..63]"},
    {.name = "panasonic_old", .published = "Panasonic_Old",
     .irp = "{57.6k,833}<1,-1|1,-3>"
            "(4,-4,D:5,F:6,~D:5,~F:6,1,-44m)*"
            "[D:0..31,F:0..63]"},
    {.name = "scatl6", .published = "ScAtl-6",
     .irp = "{57.6k,846}<1,-1|1,-3>"
            "(4,-4,D:6,F:6,~D:6,~F:6,1,-40)*"
            "[D:0..63,F:0..63]"},
    {.name = "sampo", .published = "Sampo",
     .irp = "{38.4k,833}<1,-1|1,-3>"
            "(4,-4,D:6,F:6,S:6,~F:6,1,-39)*"
            "[D:0..63,S:0..63,F:0..63]"},
    // NEC-like headers of other paces and fields.
    {.name = "proton", .published = "Proton",
     .irp = "{38.5k,500}<1,-1|1,-3>"
            "(16,-8,D:8,1,-8,F:8,1,^63m)*"
            "[D:0..255,F:0..255]"},
    {.name = "proton40", .published = "Proton-40",
     .irp = "{40.5k,500}<1,-1|1,-3>"
            "(16,-8,D:8,1,-8,F:8,1,^63m)*"
            "[D:0..255,F:0..255]"},
    {.name = "audiovox", .published = "Audiovox",
     .irp = "{40k,500}<1,-1|1,-3>"
            "(16,-8,D:8,1,-8,F:8,1,-40)*"
            "[D:0..255,F:0..255]"},
    {.name = "kathrein", .published = "Kathrein",
     .irp = "{38k,540}<1,-1|1,-3>"
            "(16,-8,D:4,~D:4,F:8,~F:8,1,^105m,(16,-8,F:8,1,^105m)+)"
            "[D:0..15,F:0..255]"},
    {.name = "logitech", .published = "Logitech",
     .irp = "{38k,127}<3,-4|3,-8>"
            "(31,-36,D:4,~D:4,F:8,~F:8,3,-50m)*"
            "[D:0..15,F:0..255]"},
    {.name = "konka", .published = "Konka",
     .irp = "{38k,500,msb}<1,-3|1,-5>"
            "(6,-6,D:8,F:8,1,-8,1,-46)*"
            "[D:0..255,F:0..255]"},
    {.name = "sunfire", .published = "Sunfire",
     .irp = "{38k,558,msb}<1,-1|3,-1>"
            "(16,-8,D:4,F:8,~D:4,~F:8,-33)*"
            "[D:0..15,F:0..255]"},
    {.name = "iodata", .published = "IODATAn", .aliases = "IODATA",
     .irp = "{38k,550}<1,-1|1,-3>"
            "(16,-8,x:7,D:7,S:7,y:7,F:8,C:4,1,^108m)* {n = F:4 ^ F:4:4 ^ C:4}"
            "[D:0..127,S:0..127,F:0..255,C:0..15=0,x:0..127=0,y:0..127=0]"},
    // RCA's 4-bit device and 8-bit function, each sent twice.
    {.name = "rca", .published = "RCA",
     .irp = "{58k,460,msb}<1,-2|1,-4>"
            "(8,-8,D:4,F:8,~D:4,~F:8,1,-16)*"
            "[D:0..15,F:0..255]"},
    {.name = "rca38", .published = "RCA-38",
     .irp = "{38.7k,460,msb}<1,-2|1,-4>"
            "(8,-8,D:4,F:8,~D:4,~F:8,1,-16)*"
            "[D:0..15,F:0..255]"},
    {.name = "rca_old", .published = "RCA(Old)",
     .irp = "{58k,460,msb}<1,-2|1,-4>"
            "([40][8],-8,D:4,F:8,~D:4,~F:8,2,-16)+"
            "[D:0..15,F:0..255]"},
    {.name = "rca38_old", .published = "RCA-38(Old)",
     .irp = "{38.7k,460,msb}<1,-2|1,-4>"
            "([40][8],-8,D:4,F:8,~D:4,~F:8,2,-16)+"
            "[D:0..15,F:0..255]"},
    // Cable and satellite boxes.
    {.name = "gi_cable", .published = "G.I.Cable", .aliases = "GI_Cable",
     .irp = "{38.7k,490}<1,-4.5|1,-9>"
            "(18,-9,F:8,D:4,C:4,1,-84,(18,-4.5,1,-178)*){C = -(D + F:4 + F:4:4)}"
            "[D:0..15,F:0..255]"},
    {.name = "gi_4dtv", .published = "G.I.4DTV",
     .irp = "{37.3k,992}<1,-1|1,-3>"
            "(5,-2,F:6,D:2,C0:1,C1:1,C2:1,C3:1,1,-60)*"
            "{C0=D:1:2+#(F&25)+#(D&1),C1=D:1:2+#(F&43)+#(D&3),C2=D:1:2+#(F&22)+#(D&3),C3=D:1:2+#(F&44)+#(D&2)}"
            "[D:0..7,F:0..63]"},
    {.name = "dish_network", .published = "Dish_Network",
     .irp = "{57.6k,406}<1,-7|1,-4>"
            "(1,-15,(F:-6,S:5,D:5,1,-15)+)"
            "[F:0..63,S:0..31,D:0..31]"},
    {.name = "dishplayer", .published = "Dishplayer",
     .irp = "{38.4k,535,msb}<1,-5|1,-3>"
            "(1,-11,(F:6,S:5,D:2,1,-11)+)"
            "[F:0..63,S:0..31,D:0..3]"},
    {.name = "directv", .published = "DirecTV", .aliases = "DirecTV_P3",
     .irp = "{38k,600,msb}<1,-1|1,-2|2,-1|2,-2>"
            "([10][5],-2,D:4,F:8,C:4,1,-50)+{C=7*(F:2:6)+5*(F:2:4)+3*(F:2:2)+(F:2)}"
            "[D:0..15,F:0..255]"},
    {.name = "canalsat", .published = "CanalSat",
     .irp = "{55.5k,250,msb}<-1,1|1,-1>"
            "([T=0][T=1],1,-1,D:7,S:6,T:1,0:1,F:7,-89m)+"
            "[D:0..127,S:0..63,F:0..127]"},
    {.name = "canalsat_ld", .published = "CanalSatLD",
     .irp = "{56k,320,msb}<-1,1|1,-1>"
            "([T=0][T=1],1,-1,D:7,S:6,T:1,0:1,F:6,~F:1,-85m)+"
            "[D:0..127,S:0..63,F:0..63]"},
    {.name = "zaptor36", .published = "Zaptor-36",
     .irp = "{36k,330,msb}<-1,1|1,-1>"
            "([][T=0][T=1],8,-6,2,D:8,T:1,S:7,F:8,E:4,C:4,-74m)*{C = (D:4+D:4:4+S:4+S:3:4+8*T+F:4+F:4:4+E)&15}"
            "[D:0..255,S:0..127,F:0..127,E:0..15]"},
    {.name = "zaptor56", .published = "Zaptor-56",
     .irp = "{56k,330,msb}<-1,1|1,-1>"
            "([][T=0][T=1],8,-6,2,D:8,T:1,S:7,F:8,E:4,C:4,-74m)*{C = (D:4+D:4:4+S:4+S:3:4+8*T+F:4+F:4:4+E)&15}"
            "[D:0..255,S:0..127,F:0..127,E:0..15]"},
    {.name = "tdc38", .published = "TDC-38",
     .irp = "{38k,315,msb}<-1,1|1,-1>"
            "(1,-1,D:5,S:5,F:7,-89m)*"
            "[D:0..31,S:0..31,F:0..127]"},
    {.name = "tdc56", .published = "TDC-56",
     .irp = "{56.3k,213,msb}<-1,1|1,-1>"
            "(1,-1,D:5,S:5,F:7,-89m)*"
            "[D:0..31,S:0..31,F:0..127]"},
    {.name = "amino", .published = "Amino",
     .irp = "{37.3k,268,msb}<-1,1|1,-1>"
            "([T=1][T=0],7,-6,3,D:4,1:1,T:1,1:2,0:8,F:8,15:4,C:4,-79m)+{C=(D:4+4*T+9+F:4+F:4:4+15)&15}"
            "[D:0..15,F:0..255]"},
    {.name = "amino56", .published = "Amino-56",
     .irp = "{56.0k,268,msb}<-1,1|1,-1>"
            "([T=1][T=0],7,-6,3,D:4,1:1,T:1,1:2,0:8,F:8,15:4,C:4,-79m)+{C=(D:4+4*T+9+F:4+F:4:4+15)&15}"
            "[D:0..15,F:0..255]"},
    {.name = "pace_mss", .published = "PaceMSS",
     .irp = "{38k,630,msb}<1,-7|1,-11>"
            "(1,-5,1,-5,T:1,D:1,F:8,1,^120m)*"
            "[D:0..1,F:0..255,T@:0..1=0]"},
    // Short codes of Philips and others: a toggle, a few device bits and a function.
    {.name = "recs80", .published = "RECS80", .aliases = "RECS80-0045",
     .irp = "{38k,158,msb}<1,-31|1,-47>"
            "(1:1,T:1,D:3,F:6,1,-45m)* {}"
            "[D:0..7,F:0..63,T@:0..1=0]"},
    {.name = "recs80_0068", .published = "RECS80-0068",
     .irp = "{33.3k,180,msb}<1,-31|1,-47>"
            "(1:1,T:1,D:3,F:6,1,^138m)*"
            "[D:0..7,F:0..63,T@:0..1=0]"},
    {.name = "velleman", .published = "Velleman",
     .irp = "{38k,msb}<700,-5060|700,-7590>"
            "(1:1,T:1,D:3,F:6,700,-55m)*"
            "[D:0..7,F:0..63,T@:0..1=0]"},
    {.name = "thomson", .published = "Thomson",
     .irp = "{33k,500}<1,-4|1,-9>"
            "((D:4,T:1,D:1:4,F:6,1,^80m)*,T=1-T)"
            "[D:0..31,F:0..63,T@:0..1=0]"},
    {.name = "thomson7", .published = "Thomson7",
     .irp = "{33k,500}<1,-4|1,-9>"
            "((D:4,T:1,F:7,1,^80m)*,T=1-T)"
            "[D:0..15,F:0..127,T@:0..1=0]"},
    {.name = "blaupunkt", .published = "Blaupunkt",
     .irp = "{30.3k,512}<-1,1|1,-1>"
            "(1,-5,1023:10,-44,(1,-5,1:1,F:6,D:3,-236)+,1,-5,1023:10,-44)"
            "[F:0..63,D:0..7]"},
    {.name = "nrc16", .published = "NRC16",
     .irp = "{38k,500}<-1,1|1,-1>"
            "(1,-5,1:1,254:8,127:7,-15m,(1,-5,1:1,F:8,D:7,-110m)+,1,-5,1:1,254:8,127:7,-15m)"
            "[D:0..127,F:0..255]"},
    {.name = "nrc17", .published = "NRC17",
     .irp = "{500,38k,25%}<-1,1|1,-1>"
            "(1,-5,1:1,254:8,255:8,-28,(1,-5,1:1,F:8,D:8,-220)+,1,-5,1:1,254:8,255:8,-200)"
            "[D:0..255,F:0..255]"},
    {.name = "metz19", .published = "Metz19",
     .irp = "{37.9k,106,msb}<4,-9|4,-16>"
            "((8,-22,T:1,D:3,~D:3,F:6,~F:6,4,-125m)*,T=1-T)"
            "[D:0..7,F:0..63,T@:0..1=0]"},
    // RC-MM's four symbols.
    {.name = "nokia", .published = "Nokia",
     .irp = "{36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>"
            "(15,-10,D:8,S:8,F:8,6,^100m)*"
            "[D:0..255,S:0..255,F:0..255]",
     .pairSlack = 67},
    // RC-MM 1.5 as Nokia sends it: X, the "system", sends its 7 bits behind the toggle in one pair of bits.
    {.name = "nokia32", .published = "Nokia32",
     .irp = "{36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>"
            "(15,-10,D:8,S:8,T:1,X:7,F:8,6,^100m)*"
            "[D:0..255,S:0..255,F:0..255,T@:0..1=0,X:0..127]",
     .pairSlack = 67},
    {.name = "nokia12", .published = "Nokia12",
     .irp = "{36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>"
            "(15,-10,D:4,F:8,6,^100m)*"
            "[D:0..15,F:0..255]",
     .pairSlack = 67},
    // Codes whose bits say themselves by their pulses' widths.
    // Grundig's four-level code: two bits a symbol, the toggle alone in the first.
    {.name = "grundig16", .published = "Grundig16",
     .irp = "{35.7k,578,msb}<-4,2|-3,1,-1,1|-2,1,-2,1|-1,1,-3,1>"
            "(806u,-2960u,1346u,T:1,F:8,D:7,-100)*"
            "[D:0..127,F:0..255,T@:0..1=0]"},
    {.name = "grundig16_30", .published = "Grundig16-30",
     .irp = "{30.3k,578,msb}<-4,2|-3,1,-1,1|-2,1,-2,1|-1,1,-3,1>"
            "(806u,-2960u,1346u,T:1,F:8,D:7,-100)*"
            "[D:0..127,F:0..255,T@:0..1=0]"},
    {.name = "humax_4phase", .published = "Humax 4Phase",
     .irp = "{56k,105,msb}<-2,2|-3,1|1,-3|2,-2>"
            "([T=0][T=1],2,-2,D:6,S:6,T:2,F:7,~F:1,^95m)+"
            "[D:0..63,S:0..63,F:0..127]"},
    {.name = "f12", .published = "F12",
     .irp = "{37.9k,422}<1,-3|3,-1>"
            "((D:3,S:1,F:8,-80)2)*"
            "[D:0..7,S:0..1,F:0..255]"},
    {.name = "f32", .published = "F32",
     .irp = "{37.9k,422,msb}<1,-3|3,-1>"
            "(D:8,S:8,F:8,E:8,-100m)*"
            "[D:0..255,S:0..255,F:0..255,E:0..255]"},
    {.name = "gxb", .published = "GXB",
     .irp = "{38.3k,520,msb}<1,-3|3,-1>"
            "(1,-1,D:4,F:8,P:1,1,^100m)*{P=1-#F%2}"
            "[D:0..15,F:0..255]"},
    {.name = "bose", .published = "Bose",
     .irp = "{38.0k,500,msb}<1,-1|1,-3>"
            "(2,-3,F:8,~F:8,1,-50m)*"
            "[F:0..255]"},
    {.name = "lumagen", .published = "Lumagen",
     .irp = "{38.4k,416,msb}<1,-6|1,-12>"
            "(D:4,C:1,F:7,1,-26)* {C = (#F+1)&1}"
            "[D:0..15,F:0..127]"},
    {.name = "zenith", .published = "Zenith",
     .irp = "{40k,520,msb}<1,-10|1,-1,1,-8>"
            "(S:1,<1:2|2:2>(F:D),-90m)*"
            "[S:0..1,F:0..255,D:5..8]"},
    {.name = "sejin_1_38", .published = "Sejin-1-38",
     .irp = "{38.8k,310,msb}<-1|1>"
            "(<8:4|4:4|2:4|1:4>(3,3:2,D:8,F:8,S:8,E:4,C:4,-77))* {C = D:4 + D:4:4 + F:4 + F:4:4 + S:4 + S:4:4 + E}"
            "[D:0..255,S:0..255,F:0..255,E:0..15=0]",
     .tolerance = 0.1},
    {.name = "sejin_1_56", .published = "Sejin-1-56",
     .irp = "{56.3k,310,msb}<-1|1>"
            "(<8:4|4:4|2:4|1:4>(3,3:2,D:8,F:8,S:8,E:4,C:4,-77))* {C = D:4 + D:4:4 + F:4 + F:4:4 + S:4 + S:4:4 + E}"
            "[D:0..255,S:0..255,F:0..255,E:0..15=0]",
     .tolerance = 0.1},
    {.name = "sim2", .published = "SIM2",
     .irp = "{38.8k,400}<3,-3|3,-7>"
            "(6,-7,D:8,F:8,3,^115m)"
            "[D:0..255=236,F:0..255]"},
    {.name = "xiaomi", .published = "Xiaomi",
     .irp = "{36k,290,msb}<2,-2|2,-3|2,-4|2,-5>"
            "(1000u,-2,D:8,F:8,C:4,2,^30m)* {C=(D:4:4^D:4^F:4:4^F:4)}"
            "[D:0..255,F:0..255]"},
    {.name = "viewstar", .published = "Viewstar",
     .irp = "{50.5k,337}<1,-8|1,-5>"
            "(~F:5,1,-17)*"
            "[F:0..31]"},
    {.name = "bryston", .published = "Bryston",
     .irp = "{38.0k,315}<1,-6|6,-1>"
            "(D:10,F:8,-18m)*"
            "[D:0..1023,F:0..255]"},
    {.name = "solidtek16", .published = "Solidtek16",
     .irp = "{38k}<-624,468|468,-624>"
            "(S=0,(1820,-590,0:1,D:4,F:7,S:1,C:4,1:1,-143m,S=1)3){C= F:4:0 + F:3:4 + 8*S }"
            "[D:0..15,F:0..127]"},
    {.name = "anthem", .published = "Anthem",
     .irp = "{38.0k,605}<1,-1|1,-3>"
            "((8000u,-4000u,D:8,S:8,Unit:2,F:6,C:8,1,-25m)2,8000u,-4000u,D:8,S:8,Unit:2,F:6,C:8,1,-100)*"
            "{C=~(D+S+(Unit<<6)+F+255):8}"
            "[D:0..255,S:0..255,Unit:0..3,F:0..63]"},
    {.name = "eufy", .published = "Eufy",
     .irp = "{38.0k,500}<1,-3|1,-1>"
            "(6,-6,D:8,F:8,D2:8,F2:8,S:8,C:8,1,-40)*{C=CO:8+D:8+D2:8+S:8}"
            "[D:0..255,D2:0..255,S:0..255,CO:0..255,F:0..255,F2:0..255]"},
    {.name = "amazon_fan", .published = "Amazon_Fan",
     .irp = "{38.5k,520,msb}<1,-3|1,-5>"
            "(9,-9,D:8,F:8,0:1,9,-9,D:8,F:8,1,-13.7m,(9074u,-5,1,-52m)*)"
            "[D:0..255,F:0..255]"},
    {.name = "dyson", .published = "Dyson",
     .irp = "{780,38k}<1,-1|1,-2>"
            "(3,-1,D:7,F:6,T:-2,1,-100m,3,-1,D:7,F:6,T:-2,1,-60m,(3,-1,1:1,1,-60m)*,T=(T+1)%3)"
            "[D:0..127,F:0..63,T@:0..3=0]"},
    {.name = "intervideo", .published = "InterVideo RC-201", .aliases = "InterVideo",
     .irp = "{38k,300}<1,-1|1,-3>"
            "(10,-5,0:1,F:6,768:10,1,-10m)*"
            "[F:0..63]"},
    {.name = "whynter", .published = "Whynter",
     .irp = "{38k,750,msb}<1,-1|1,-3>"
            "(0:1,4,-4,F:32,1,-50m)"
            "[F:0..0xFFFFFFFF]"},
    {.name = "ortek_mce", .published = "OrtekMCE",
     .irp = "{38.6k,480}<1,-1|-1,1>"
            "([P=0][P=1][P=2],4,-1,D:5,P:2,F:6,C:4,-48m)+{C=3+#D+#P+#F}"
            "[D:0..31,F:0..63]"},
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
    ForeignForm{"flipper", "NECext", "nec32", "address<65536&&command<65536", "D=address:8,S=address:8:8,F=command",
                "address=D|S<<8,command=F"},
    ForeignForm{"flipper", "Samsung32", "samsung32", "address<256&&command<256", "D=address,S=address,F=command",
                "address=D,command=F"},
    ForeignForm{"flipper", "RC5", "rc5", "address<32&&command<64", "D=address,F=command", "address=D,command=F"},
    // Flipper's RC5X is RC-5 with the second start bit 0: the command's seventh bit set, the file holding
    // its six low bits (Flipper's own sender leaves the seventh out).
    ForeignForm{"flipper", "RC5X", "rc5", "address<32&&command<128", "D=address,F=command:6|64",
                "address=D,command=F:6"},
    ForeignForm{"flipper", "RC6", "rc6_0", "address<256&&command<256", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC", "sony12", "address<32&&command<128", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC15", "sony15", "address<256&&command<128", "D=address,F=command", "address=D,command=F"},
    ForeignForm{"flipper", "SIRC20", "sony20", "address<8192&&command<128", "D=address:5,S=address:8:5,F=command",
                "address=D|S<<5,command=F"},
    // Flipper's NEC42: Sanyo's and Aiwa's 13-bit address and its complement, then NEC's command; NEC42ext
    // the same bits as sent, which our row holds where the complements hold.
    ForeignForm{"flipper", "NEC42", "sanyo", "address<8192&&command<256", "D=address:8,S=address:5:8,F=command",
                "address=D|S<<8,command=F"},
    ForeignForm{"flipper", "NEC42ext", "sanyo",
                "address<67108864&&command<65536&&address:13:13==~address:13&&command:8:8==~command:8",
                "D=address:8,S=address:5:8,F=command:8", "address=D|S<<8|(~(D|S<<8)&8191)<<13,command=F|(~F&255)<<8"},
    // Flipper's Pioneer is NEC's frame at 40 kHz, its subdevice the complement of its device.
    ForeignForm{"flipper", "Pioneer", "pioneer", "address<256&&command<256", "D=address,F=command",
                "address=D,command=F"},
    // Flipper's RCA sends its fields from the low bit, the protocol from the high: the same bits on the
    // air, each field reversed.
    ForeignForm{"flipper", "RCA", "rca", "address<16&&command<256", "D=address:-4,F=command:-8",
                "address=D:-4,command=F:-8"},
    // Flipper's Kaseikyo: the address holds the vendor in bits 8 to 23, the device ("genre 1") in bits 4
    // to 7, the subdevice's low nibble ("genre 2") in bits 0 to 3 and an id in bits 24 and 25; the 10-bit
    // command the subdevice's high nibble and the function's six low bits, whose two high bits are the
    // id. Panasonic (vendor 0x2002), Denon (0x3254) and JVC (0x0103) by their own rows.
    ForeignForm{"flipper", "Kaseikyo", "panasonic", "address<67108864&&command<1024&&address:16:8==0x2002",
                "D=address:4:4<<4,S=address:4|command:4<<4,F=command:6:4|address:2:24<<6",
                "address=0x2002<<8|D:4:4<<4|S:4|F:2:6<<24,command=S:4:4|F:6<<4"},
    ForeignForm{"flipper", "Kaseikyo", "denon_k", "address<67108864&&command<1024&&address:16:8==0x3254",
                "D=address:4:4,S=address:4,F=command|address:2:24<<10", "address=0x3254<<8|D<<4|S|F:2:10<<24,command=F:10"},
    ForeignForm{"flipper", "Kaseikyo", "jvc48", "address<67108864&&command<1024&&address:16:8==0x0103",
                "D=2|address:4:4<<4,S=address:4|command:4<<4,F=command:6:4|address:2:24<<6",
                "address=0x0103<<8|D:4:4<<4|S:4|F:2:6<<24,command=S:4:4|F:6<<4"},
    ForeignForm{"flipper", "Kaseikyo", "kaseikyo", "address<67108864&&command<1024",
                "V=address:16:8,D=address:4:4,S=address:4|command:4<<4,F=command:6:4|address:2:24<<6",
                "address=V<<8|D<<4|S:4|F:2:6<<24,command=S:4:4|F:6<<4"},
    ForeignForm{"pronto", "5000", "rc5", "w0<32&&w1<128", "D=w0,F=w1", "w0=D,w1=F"},
    ForeignForm{"pronto", "5001", "rc5x_20", "w0<32&&w1<128&&w2<64", "D=w0,S=w1,F=w2", "w0=D,w1=S,w2=F"},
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
