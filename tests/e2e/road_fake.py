"""The infrared transceiver of the end-to-end run: one loopback LIRC device (C1) in a umockdev test bed,
steered by the driving script through one command a line on standard input, each answered by one line.

On start it prints the test bed's folder, for UMOCKDEV_DIR. Then:
  deliver   waits until a recording has started and hands it a jittered NEC signal with a measured
            carrier; answers "CARRIER VALUE..."
  sent      answers "CARRIER VALUE..." for everything written so far, or "none"
  unplug    removes the device, as pulling out a USB receiver does; answers "unplugged"
Run by the system's python3, which has the GObject introspection bindings.
"""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sampler'))
from lircfake import FakeIrSystem, LoopbackLirc  # noqa: E402

SYSFS_PATH = '/sys/devices/virtual/rc/rc0'
# A receiver's measured carrier is never the round figure: a play must set this one, not a default.
MEASURED_CARRIER = 37700


def nec(address, command):
    """NEC's frame: a 9000/4500 header, then address, inverted address, command, inverted command, least
    significant bit first, and a closing pulse."""
    durations = [9000, 4500]
    for byte in (address, address ^ 0xFF, command, command ^ 0xFF):
        for bit in range(8):
            durations += [560, 1690 if byte >> bit & 1 else 560]
    return durations + [560]


def jittered(durations, seed, spread=0.12):
    generator = random.Random(seed)
    return [max(1, int(value * (1 + generator.uniform(-spread, spread)))) for value in durations]


def wait_for(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def answer(text):
    print(text, flush=True)


def main():
    system = FakeIrSystem()
    fake = LoopbackLirc()
    system.add(0, 0, fake)
    answer(system.testbed.get_root_dir())
    for line in sys.stdin:
        command = line.strip()
        if command == 'deliver':
            # The receiver is switched to wideband learning when a recording starts.
            if not wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER')):
                answer('no recording started')
                continue
            durations = jittered(nec(0x04, 0x08), seed='road')
            fake.queue_signal(durations, carrier=MEASURED_CARRIER)
            answer(' '.join(map(str, [MEASURED_CARRIER, *durations])))
        elif command == 'sent':
            pieces = fake.sent()
            values = [value for piece in pieces for value in piece]
            answer(' '.join(map(str, [fake.send_carrier, *values])) if pieces else 'none')
        elif command == 'unplug':
            system.testbed.detach_ioctl('/dev/lirc0')
            system.testbed.remove_device(SYSFS_PATH + '/lirc0')
            system.testbed.remove_device(SYSFS_PATH)
            os.remove(os.path.join(system.testbed.get_root_dir(), 'dev', 'lirc0'))
            system.devices = {}
            answer('unplugged')
        else:
            answer('unknown command: ' + command)
    system.close()


if __name__ == '__main__':
    main()
