#include "help.h"

#include "commandwords.h"

namespace sampler {

std::string helpText()
{
    return "quorvane-sampler (pulsrec.exe): records and plays infrared signals through the kernel's IR\n"
           "devices.\n\n"
           + usageSummary()
           + "\n"
             "  FILE PORT             play the sample stored in FILE\n"
             "  FILE q PORT !s =n +w  record a new sample into FILE\n"
             "  PORT !s =n +w         the sample screen: every signal received, live, until Ctrl+C\n"
             "  ?                     this help\n"
             "\n"
             "Parameters:\n"
             "  !s  silent count: a silence of s milliseconds ends a recording (100: one key press; a held\n"
             "      key's repeats closer than s stay in). Where the device can, its receive timeout is set\n"
             "      to s ms for the run and put back afterwards.\n"
             "  =n  sample size: at most n pulse and space values are kept.\n"
             "  +w  timeout cursor position: how long a recording waits for the first pulse, in hundredths\n"
             "      of a second (1500: 15 s).\n"
             "FILE is a plain file name in the current folder.\n"
             "\n"
             "Ports: Cn is the n-th infrared device with a LIRC device node, /sys/class/rc/rc0, rc1, ... in\n"
             "number order, each giving its /dev/lircM. To pin a port to a device, write in\n"
             "$XDG_CONFIG_HOME/quorvane/sampler.conf (~/.config/quorvane/sampler.conf):\n"
             "  [ports]\n"
             "  C2=/dev/lirc1\n"
             "Opening /dev/lirc* needs the device's group, on Debian \"video\".\n"
             "\n"
             "Sample file: a head line (its first field, up to the first comma, is the pad's caption and\n"
             "tooltip), then the sample in the keyword format of Linux's ir-ctl:\n"
             "  NEC 08   NEC address 0x04 command 0x08; recorded 2026-12-12 22:40 from C2\n"
             "  # decoded: nec:0x408\n"
             "  carrier 38000\n"
             "  pulse 9000\n"
             "  space 4500\n"
             "  pulse 560\n"
             "  ...\n"
             "Playing also reads \"timeout N\" (a space), raw lines \"+9000 -4500 +560\", \"scancode nec:0x408\"\n"
             "(nec, necx, nec32, rc5, rc6_0, sony12, sony15, sony20, jvc, samsung32), and # or // comments.\n"
             "\n"
             "Exit statuses: 0 done; 64 usage; 65 bad or empty sample file; 66 file or device missing;\n"
             "69 the device cannot do it; 73 the file cannot be written; 74 input/output error;\n"
             "75 no signal in time; 128+N stopped by signal N (Ctrl+C: 130).\n";
}

} // namespace sampler
