"""Whole-process wall time of a play: the sampler, Linux's ir-ctl, a minimal C program and the same program in
C++ on the shared C++ runtime, each sending the same NEC frame through the same umockdev fake device, and
the sampler's start alone (its help, to /dev/null), run in turn so that drift hits them all alike.

    /usr/bin/python3 bench/bench_play.py build/libexec/quorvane/pulsrec.exe build/bench/bench_play_minimal \
        build/bench/bench_play_minimal_cxx [runs]

Prints the medians, then what each cost adds (the fake device takes as long to send the frame as a real
one, about 68 ms, in every play alike) and the ratios: a measurement to read, not a test that fails.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'sampler'))
from lircfake import FakeIrSystem, LoopbackLirc  # noqa: E402

NEC_0X408 = [9000, 4500] + sum(([563, 1688 if bit else 563] for bit in
                                [0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1,
                                 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1]), []) + [563]


def main():
    pulsrec, minimal, minimal_cxx = (os.path.abspath(path) for path in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    folder = tempfile.mkdtemp()
    body = 'carrier 38000\n' + ''.join('%s %d\n' % ('space' if i % 2 else 'pulse', value)
                                       for i, value in enumerate(NEC_0X408))
    with open(os.path.join(folder, 'butt7.but'), 'w') as button:
        button.write('NEC 08   the benchmark button\n' + body)
    with open(os.path.join(folder, 'body.txt'), 'w') as plain:
        plain.write(body)

    system = FakeIrSystem()
    fake = LoopbackLirc()
    device = system.add(0, 0, fake)
    environment = system.environment(XDG_CONFIG_HOME=folder)
    values = [device, '38000', *map(str, NEC_0X408)]
    commands = {
        'pulsrec.exe butt7.but C1': [pulsrec, 'butt7.but', 'C1'],
        'ir-ctl -d %s -s body.txt' % device: ['ir-ctl', '-d', device, '-s', 'body.txt'],
        'minimal C program': [minimal, *values],
        'minimal C++ program': [minimal_cxx, *values],
        'pulsrec.exe ? (start and help)': [pulsrec, '?'],
    }
    times = {name: [] for name in commands}
    order = list(commands)
    for run in range(runs + 10):
        for name in order if run % 2 else reversed(order):
            start = time.perf_counter()
            subprocess.run(commands[name], cwd=folder, env=environment, check=True, stdout=subprocess.DEVNULL)
            if run >= 10:  # the first runs warm the caches
                times[name].append(time.perf_counter() - start)
    expected = [NEC_0X408] * (4 * (runs + 10))
    assert fake.sent() == expected, 'a program sent something else'
    system.close()

    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, median in medians.items():
        print('%-36s median %7.3f ms  (quartiles %.3f .. %.3f ms, %d runs)' % (
            name, median * 1000, *(q * 1000 for q in statistics.quantiles(times[name], n=4)[::2]), runs))
    ours, theirs, floor, floor_cxx, start = (medians[name] for name in order)
    print('ir-ctl over the minimal C program             %+7.3f ms' % ((theirs - floor) * 1000))
    print('the shared C++ runtime (minimal C++ over C)   %+7.3f ms' % ((floor_cxx - floor) * 1000))
    print('pulsrec.exe over the minimal C++ program      %+7.3f ms' % ((ours - floor_cxx) * 1000))
    print('pulsrec.exe over ir-ctl                       %+7.3f ms' % ((ours - theirs) * 1000))
    print('pulsrec.exe ? alone                           %7.3f ms' % (start * 1000))
    print('pulsrec.exe / ir-ctl            %.3f' % (ours / theirs))
    print('pulsrec.exe / minimal C program %.3f' % (ours / floor))
    return 0


if __name__ == '__main__':
    sys.exit(main())
