"""A fake LIRC device for umockdev that behaves like the kernel's loopback device (rc-loopback).

What a program writes comes back to a reader as pulses and spaces followed by a timeout report; a test
can also queue signals of its own for a reader. Features, the receive timeout range and carrier support
are set per test, and every ioctl is recorded as (name, value).

It keeps the rules that the kernel tier (tests/kernel/) learned from the real device: a write waits for
the signal's duration; a send comes back only when its transmitter mask holds the receiver in use (1
narrowband, 2 wideband); the loopback's queue of 512 events keeps the first 511 values of a write and
loses the rest and the silence after them; a pulse over 50 ms comes back as an overflow; and with carrier
reports on, the carrier is reported before the signal's last pulse and the silence after the signal comes
as a second carrier report, of the receive timeout, in place of the timeout report.

Unlike the kernel, what is written waits for a reader that comes later, so that one test can play and
then record what it played.
"""

import errno
import os
import struct
import tempfile
import threading
import time

import gi

gi.require_version('UMockdev', '1.0')
from gi.repository import UMockdev  # noqa: E402

PULSE, SPACE, FREQUENCY, TIMEOUT, OVERFLOW = (0x01000000, 0x00000000, 0x02000000, 0x03000000,
                                              0x04000000)
MODE_PULSE, MODE_MODE2 = 0x2, 0x4

CAN_SEND_PULSE = 0x00000002
CAN_SET_SEND_CARRIER = 0x00000100
CAN_REC_MODE2 = 0x00040000
CAN_SET_REC_TIMEOUT = 0x10000000
CAN_MEASURE_CARRIER = 0x02000000
CAN_USE_WIDEBAND_RECEIVER = 0x04000000

SENDS = CAN_SEND_PULSE | CAN_SET_SEND_CARRIER
RECEIVES = CAN_REC_MODE2 | CAN_SET_REC_TIMEOUT | CAN_MEASURE_CARRIER | CAN_USE_WIDEBAND_RECEIVER
LOOPBACK = SENDS | RECEIVES

# What the kernel accepts in one write.
MAX_VALUES_PER_WRITE = 1024
MAX_MICROSECONDS_PER_WRITE = 500000

# What the loopback hands back of one write.
LOOPBACK_VALUES = 511
LOOPBACK_LONGEST_PULSE = 50000
NARROWBAND, WIDEBAND = 0x1, 0x2


def _ioc(direction, number):
    return (direction << 30) | (4 << 16) | (ord('i') << 8) | number


_READS = {_ioc(2, 0x00): 'GET_FEATURES', _ioc(2, 0x01): 'GET_SEND_MODE', _ioc(2, 0x02): 'GET_REC_MODE',
          _ioc(2, 0x08): 'GET_MIN_TIMEOUT', _ioc(2, 0x09): 'GET_MAX_TIMEOUT',
          _ioc(2, 0x24): 'GET_REC_TIMEOUT'}
_WRITES = {_ioc(1, 0x11): 'SET_SEND_MODE', _ioc(1, 0x12): 'SET_REC_MODE', _ioc(1, 0x13): 'SET_SEND_CARRIER',
           _ioc(1, 0x15): 'SET_SEND_DUTY_CYCLE', _ioc(1, 0x17): 'SET_TRANSMITTER_MASK',
           _ioc(1, 0x18): 'SET_REC_TIMEOUT', _ioc(1, 0x19): 'SET_REC_TIMEOUT_REPORTS',
           _ioc(1, 0x1d): 'SET_MEASURE_CARRIER_MODE',
           _ioc(1, 0x23): 'SET_WIDEBAND_RECEIVER'}


class LoopbackLirc(UMockdev.IoctlBase):
    def __init__(self, features=LOOPBACK, timeout=125000, min_timeout=1000, max_timeout=1250000):
        super().__init__()
        self.features = features
        self.timeout = timeout
        self.min_timeout = min_timeout
        self.max_timeout = max_timeout
        self.ioctls = []        # every ioctl received: (name, value)
        self.writes = []        # every accepted write: a list of values
        self.send_carrier = None
        self.measuring = False
        self.wideband = False
        self.transmitter_mask = NARROWBAND
        self.gone = False       # the device was unplugged: reads and writes fail with ENODEV
        self.gone_after_reads = None
        self._queue = []        # MODE2 samples waiting for a reader
        self._signals = []      # (durations, carrier, overflow) turned into samples when a reader comes
        self._lock = threading.Lock()

    # What a test does

    def queue_signal(self, durations, carrier=None, overflow=False):
        """Queues a received signal: leading space, pulses and spaces, a measured carrier when measuring
        is on, and a timeout report of the device's current timeout."""
        with self._lock:
            self._signals.append((list(durations), carrier, overflow))

    def calls(self, name):
        with self._lock:
            return [value for called, value in self.ioctls if called == name]

    def pending(self):
        """Whether anything still waits for a reader."""
        with self._lock:
            return bool(self._queue or self._signals)

    def sent(self):
        """Every accepted write, one list of values each."""
        with self._lock:
            return [list(piece) for piece in self.writes]

    # The kernel's side

    def _samples_for(self, durations, carrier, overflow):
        samples = [SPACE | 20000]
        for index, value in enumerate(durations):
            samples.append((PULSE if index % 2 == 0 else SPACE) | (value & 0xFFFFFF))
        if overflow:
            samples.append(OVERFLOW)
            return samples
        return self._ended(samples, carrier)

    def _ended(self, samples, carrier):
        """The reports after a signal's values: a timeout report, or with carrier reports on, the carrier
        before the last pulse and a second report of the receive timeout after it."""
        if carrier and self.measuring:
            return samples[:-1] + [FREQUENCY | carrier, samples[-1], FREQUENCY | self.timeout]
        return samples + [TIMEOUT | self.timeout]

    def _looped_back(self, values):
        """What a reader is given of one write."""
        receiver = WIDEBAND if self.wideband else NARROWBAND
        if not receiver & self.transmitter_mask:
            return []
        samples = [OVERFLOW if index % 2 == 0 and value > LOOPBACK_LONGEST_PULSE
                   else (SPACE if index % 2 else PULSE) | value
                   for index, value in enumerate(values[:LOOPBACK_VALUES])]
        if len(values) > LOOPBACK_VALUES:
            return samples
        return self._ended(samples, self.send_carrier)

    def do_handle_ioctl(self, client):
        request = client.get_request()
        argument = client.get_arg()
        with self._lock:
            if request in _READS:
                name = _READS[request]
                value = {'GET_FEATURES': self.features, 'GET_SEND_MODE': MODE_PULSE,
                         'GET_REC_MODE': MODE_MODE2, 'GET_MIN_TIMEOUT': self.min_timeout,
                         'GET_MAX_TIMEOUT': self.max_timeout, 'GET_REC_TIMEOUT': self.timeout}[name]
                self.ioctls.append((name, None))
                receiving = name in ('GET_MIN_TIMEOUT', 'GET_MAX_TIMEOUT', 'GET_REC_TIMEOUT')
                if receiving and not self.features & CAN_SET_REC_TIMEOUT:
                    client.complete(-1, errno.ENOTTY)
                    return True
                argument.resolve(0, 4).update(0, struct.pack('I', value))
                client.complete(0, 0)
                return True
            if request not in _WRITES:
                self.ioctls.append((hex(request), None))
                client.complete(-1, errno.ENOTTY)
                return True
            name = _WRITES[request]
            value = struct.unpack('I', bytes(argument.resolve(0, 4).retrieve()))[0]
            self.ioctls.append((name, value))
            error = self._set(name, value)
            client.complete(-1 if error else 0, error)
            return True

    def _set(self, name, value):
        if name == 'SET_SEND_MODE':
            return 0 if value == MODE_PULSE and self.features & CAN_SEND_PULSE else errno.EINVAL
        if name == 'SET_REC_MODE':
            return 0 if value == MODE_MODE2 and self.features & CAN_REC_MODE2 else errno.EINVAL
        if name == 'SET_SEND_CARRIER':
            if not self.features & CAN_SET_SEND_CARRIER:
                return errno.ENOTTY
            if value == 0:
                return errno.EINVAL
            self.send_carrier = value
            return 0
        if name == 'SET_REC_TIMEOUT':
            if not self.features & CAN_SET_REC_TIMEOUT:
                return errno.ENOTTY
            if not self.min_timeout <= value <= self.max_timeout:
                return errno.EINVAL
            self.timeout = value
            return 0
        if name == 'SET_MEASURE_CARRIER_MODE':
            if not self.features & CAN_MEASURE_CARRIER:
                return errno.ENOTTY
            self.measuring = bool(value)
            return 0
        if name == 'SET_WIDEBAND_RECEIVER':
            if not self.features & CAN_USE_WIDEBAND_RECEIVER:
                return errno.ENOTTY
            self.wideband = bool(value)
            return 0
        if name == 'SET_TRANSMITTER_MASK':
            self.transmitter_mask = value
            return 0
        return 0

    def do_handle_read(self, client):
        size = len(client.get_arg().retrieve())
        with self._lock:
            if self.gone_after_reads is not None:
                self.gone_after_reads -= 1
                self.gone = self.gone or self.gone_after_reads < 0
            if self.gone:
                client.complete(-1, errno.ENODEV)
                return True
            if not self._queue and self._signals:
                self._queue.extend(self._samples_for(*self._signals.pop(0)))
            count = min(len(self._queue), size // 4)
            if count == 0:
                client.complete(-1, errno.EAGAIN)
                return True
            taken, self._queue = self._queue[:count], self._queue[count:]
        client.get_arg().update(0, struct.pack('%dI' % count, *taken))
        client.complete(count * 4, 0)
        return True

    def do_handle_write(self, client):
        data = bytes(client.get_arg().retrieve())
        with self._lock:
            if self.gone:
                client.complete(-1, errno.ENODEV)
                return True
            values = list(struct.unpack('%dI' % (len(data) // 4), data[:len(data) // 4 * 4]))
            if (not self.features & CAN_SEND_PULSE or len(data) % 4 or len(values) % 2 == 0
                    or len(values) > MAX_VALUES_PER_WRITE or 0 in values
                    or sum(values) > MAX_MICROSECONDS_PER_WRITE):
                client.complete(-1, errno.EINVAL)
                return True
            self.writes.append(values)
            self._queue.extend(self._looped_back(values))
        # As the kernel's write does, this one returns once the signal has been sent.
        time.sleep(sum(values) / 1e6)
        client.complete(len(data), 0)
        return True


class FakeIrSystem:
    """A umockdev test bed with infrared devices in /sys/class/rc and their /dev/lircN nodes."""

    def __init__(self):
        self.testbed = UMockdev.Testbed.new()
        self.devices = {}

    def add(self, rc, lirc, fake, driver='rc-loopback', name='rc-core loopback device',
            protocols='lirc [nec] rc-5 rc-6'):
        self.testbed.add_from_string(
            'P: /devices/virtual/rc/rc%d\n'
            'E: SUBSYSTEM=rc\n'
            'E: DRV_NAME=%s\n'
            'E: DEV_NAME=%s\n'
            'A: protocols=%s\\n\n'
            'A: uevent=DRV_NAME=%s\\nDEV_NAME=%s\\n\n'
            '\n'
            'P: /devices/virtual/rc/rc%d/lirc%d\n'
            'N: lirc%d\n'
            'E: SUBSYSTEM=lirc\n'
            'E: DEVNAME=/dev/lirc%d\n'
            'E: MAJOR=241\n'
            'E: MINOR=%d\n' % (rc, driver, name, protocols, driver, name, rc, lirc, lirc, lirc, lirc))
        path = '/dev/lirc%d' % lirc
        self.testbed.attach_ioctl(path, fake)
        self.devices[path] = fake
        return path

    def environment(self, **extra):
        """The environment for a program that is to see these devices and nothing else of the machine's."""
        environment = dict(os.environ)
        preload = environment.get('LD_PRELOAD', '')
        environment['LD_PRELOAD'] = ' '.join(filter(None, [preload, 'libumockdev-preload.so.0']))
        environment['UMOCKDEV_DIR'] = self.testbed.get_root_dir()
        environment.update(extra)
        return environment

    def close(self):
        for path in self.devices:
            self.testbed.detach_ioctl(path)
        self.devices = {}
        self.testbed = None


def temporary_folder(test):
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    return folder.name
