"""The sampler as a real process against fake infrared devices (umockdev).

Run by CTest, which names the program in PULSREC and Linux's ir-ctl in IR_CTL.
"""

import array
import fcntl
import os
import pty
import random
import select
import struct
import signal
import subprocess
import sys
import termios
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lircfake  # noqa: E402
from lircfake import FakeIrSystem, LoopbackLirc  # noqa: E402

PULSREC = os.environ['PULSREC']
IR_CTL = os.environ.get('IR_CTL', 'ir-ctl')
FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10

DEFAULT_PARAMETERS = ['!100', '=2560', '+300']
# The start of a key press that no protocol names: long enough not to pass for a flash of light.
PRESS = [9000, 4500, 560, 560, 560, 1690, 560]


def jittered(durations, seed, spread=0.12):
    generator = random.Random(seed)
    return [max(1, int(value * (1 + generator.uniform(-spread, spread)))) for value in durations]


# Codes of the protocols that ir-ctl sends as we do, at the edges of their layouts and between them.
IR_CTL_SENDS = ('rc5x_20:0x10203', 'rc5x_20:0x1e4c21', 'rc5x_20:0x1f7f3f', 'rc5_sz:0xa5a', 'rc5_sz:0x2fff',
                'rc6_6a_20:0x12345', 'rc6_6a_24:0xabcdef', 'rc6_6a_32:0x12345678', 'rc6_mce:0x800f040c',
                'sanyo:0x102', 'sanyo:0x1fffff')


def samsung32(address, command):
    """Samsung's 32-bit frame: a 4500/4500 header, then address, address, command, inverted command,
    least significant bit first."""
    durations = [4500, 4500]
    for byte in (address, address, command, command ^ 0xFF):
        for bit in range(8):
            durations += [560, 1690 if byte >> bit & 1 else 560]
    return durations + [560]


def body_values(text):
    """The pulse and space values of a body in the keyword format, consecutive ones of a kind added."""
    values = []
    for line in text.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] in ('pulse', 'space'):
            if values and (len(values) % 2 == 1) == (words[0] == 'pulse'):
                values[-1] += int(words[1])
            else:
                values.append(int(words[1]))
    return values


class SamplerTestCase(unittest.TestCase):
    """A folder to run in, an empty settings folder, and fake devices."""

    def setUp(self):
        self.folder = lircfake.temporary_folder(self)
        self.config = lircfake.temporary_folder(self)
        self.runtime = lircfake.temporary_folder(self)
        self.state = lircfake.temporary_folder(self)
        self.system = FakeIrSystem()
        self.addCleanup(self.system.close)

    def add_device(self, rc=0, lirc=0, **settings):
        fake = LoopbackLirc(**settings)
        path = self.system.add(rc, lirc, fake)
        return fake, path

    def environment(self):
        return self.system.environment(XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                                       XDG_STATE_HOME=self.state)

    def run_sampler(self, *words, timeout=20):
        return subprocess.run([PULSREC, *words], cwd=self.folder, env=self.environment(), capture_output=True,
                              text=True, timeout=timeout)

    def start_sampler(self, *words):
        return subprocess.Popen([PULSREC, *words], cwd=self.folder, env=self.environment(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, content, mode='w'):
        with open(self.path(name), mode, newline='' if mode == 'w' else None) as file:
            file.write(content)

    def read(self, name, mode='r'):
        with open(self.path(name), mode, newline='' if mode == 'r' else None) as file:
            return file.read()

    def record(self, fake, durations, name='butt7.but', carrier=None, parameters=DEFAULT_PARAMETERS):
        fake.queue_signal(durations, carrier)
        result = self.run_sampler(name, 'q', 'C1', *parameters)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def wait_for(self, condition, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition():
            self.assertLess(time.monotonic(), deadline, 'the sampler never got there')
            time.sleep(0.02)


def ir_ctl_timings(code):
    """What Linux's own ir-ctl sends for a scancode: our reference timings, independent of our encoder."""
    system = FakeIrSystem()
    try:
        fake = LoopbackLirc()
        path = system.add(0, 0, fake)
        subprocess.run([IR_CTL, '-d', path, '-S', code], env=system.environment(), check=True,
                       capture_output=True)
        return fake.sent()[0]
    finally:
        system.close()


class Record(SamplerTestCase):
    def test_protocols_are_recognised_from_jittered_timings(self):
        cases = [(code, ir_ctl_timings(code), code) for code in (
            'nec:0x408', 'necx:0x40408', 'nec32:0x12345678', 'rc5:0x1e01', 'rc6_0:0x1e01', 'sony12:0x10015',
            'sony15:0x8a0015', 'sony20:0x1a0015', 'jvc:0x1234')]
        cases.append(('samsung32', samsung32(0x07, 0x02), 'samsung32:0x702'))
        cases += [(code, ir_ctl_timings(code), code) for code in IR_CTL_SENDS]
        fake, _ = self.add_device()
        for name, durations, expected in cases:
            # RC-5X's space of four or five units decides how the bits behind it read: kept within a
            # twentieth, where a fifth would leave them ambiguous.
            spread = 0.04 if name.startswith('rc5x_20') else 0.12
            with self.subTest(name):
                result = self.record(fake, jittered(durations, seed=name, spread=spread))
                self.assertTrue(result.stdout.strip().endswith(', ' + expected), result.stdout)
                self.assertEqual(body_values(self.read('butt7.but')), jittered(durations, seed=name, spread=spread))

    def test_recordings_with_a_receivers_faults_are_recognised(self):
        def skewed(durations, by):
            return [value + by if i % 2 == 0 else value - by for i, value in enumerate(durations)]

        nec, second = ir_ctl_timings('nec:0xa399'), ir_ctl_timings('nec:0xa3d1')
        cases = [
            ('a carrier of 30 kHz, pulses 100 us longer', skewed(ir_ctl_timings('rc6_0:0x800c'), 100), 30000,
             'rc6_0:0x800c'),
            ('a carrier of 56 kHz, a glitch first', [90, 3000] + jittered(ir_ctl_timings('sanyo:0x102'), seed=3),
             56000, 'sanyo:0x102'),
            ('two codes and a repeat code, then a glitch',
             nec + [40000] + second + [40000, 9000, 2250, 560, 40000, 300], 38000, 'nec:0xa399 then nec:0xa3d1'),
        ]
        fake, _ = self.add_device()
        for name, durations, carrier, expected in cases:
            with self.subTest(name):
                result = self.record(fake, durations, carrier=carrier)
                self.assertTrue(result.stdout.strip().endswith(', ' + expected), result.stdout)
                written = self.read('butt7.but')
                self.assertIn('carrier %d\n' % carrier, written)
                self.assertEqual(body_values(written), durations)

    def test_scancodes_play_as_ir_ctl_sends_them(self):
        fake, _ = self.add_device()
        toggles = os.path.join(self.state, 'quorvane', 'toggles')
        for code in IR_CTL_SENDS:
            with self.subTest(code):
                if os.path.exists(toggles):
                    os.remove(toggles)  # a first press: the toggle bit 0, as ir-ctl sends it
                self.write('butt7.but', 'Key      by hand\nscancode %s\n' % code)
                result = self.run_sampler('butt7.but', 'C1')
                self.assertEqual(result.returncode, 0, result.stderr)
                sent, expected = fake.sent()[-1], ir_ctl_timings(code)
                self.assertEqual(len(sent), len(expected), sent)
                self.assertTrue(all(abs(ours - theirs) <= 2 for ours, theirs in zip(sent, expected)), sent)

    def test_sharp_plays_its_published_bit_lengths(self):
        """ir-ctl's Sharp spaces are 1000 and 2000 us; the published bits last 1 and 2 ms, pulse included.
        Ours follow the published ones, and each reads the other's alike."""
        fake, _ = self.add_device()
        self.write('butt7.but', 'Key      by hand\nscancode sharp:0x102\n')
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = [680 if value == 1000 else 1680 if value == 2000 else value
                    for value in ir_ctl_timings('sharp:0x102')]
        self.assertEqual(fake.sent()[-1], expected)

    def test_an_unknown_signal_is_kept_raw(self):
        fake, _ = self.add_device()
        durations = [3000, 1000, 200, 2500, 700, 700, 1500]
        result = self.record(fake, durations)
        self.assertIn('unknown signal, kept raw', result.stdout)
        self.assertEqual(body_values(self.read('butt7.but')), durations)

    def test_the_head_is_kept_byte_for_byte(self):
        heads = {
            'one line': b'Power    switches the set on and off\n',
            'quoted over two lines': b'"Vol up,  louder\nstill louder",second field\n',
            'CRLF': b'Mute     silence\r\n',
            'BOM': b'\xef\xbb\xbfInput    next input\n',
            'no line end at all': b'Standby  the last line',
        }
        fake, _ = self.add_device()
        for name, head in heads.items():
            with self.subTest(name):
                self.write('butt7.but', head + (b'' if name == 'no line end at all' else b'pulse 1\nspace 2\n'), 'wb')
                self.record(fake, PRESS)
                content = self.read('butt7.but', 'rb')
                self.assertTrue(content.startswith(head), content)
                self.assertEqual(body_values(content[len(head):].decode()), PRESS)

    def test_a_new_file_gets_a_head_line_of_its_own(self):
        fake, _ = self.add_device()
        for name, durations in (('butt1.but', ir_ctl_timings('nec:0x408')), ('butt2.but', [3000, 1000, 200, 2500, 700, 700, 1500])):
            for existing in (None, ''):
                with self.subTest(name=name, existing=existing):
                    if existing is not None:
                        self.write(name, existing)
                    elif os.path.exists(self.path(name)):
                        os.unlink(self.path(name))
                    self.record(fake, durations, name=name)
                    head = self.read(name).split('\n')[0]
                    self.assertGreater(len(head), 9)
                    self.assertNotIn(',', head)
                    self.assertNotEqual(head[0], '"')
                    self.assertIn('C1', head[9:])

    def test_the_device_timeout_is_set_clamped_and_put_back(self):
        cases = [('within the range', '!100', 100000), ('above the range', '!2000', 1000000),
                 ('below the range', '!5', 10000)]
        for name, silence, expected in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system, old = system, 77000
                fake, _ = self.add_device(timeout=old, min_timeout=10000, max_timeout=1000000)
                self.record(fake, PRESS, parameters=[silence, '=2560', '+300'])
                self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [expected, old])
                self.assertEqual(fake.calls('SET_MEASURE_CARRIER_MODE'), [1, 0])
                self.assertEqual(fake.calls('SET_WIDEBAND_RECEIVER'), [1, 0])

    def test_stop_signals_end_a_recording_with_the_device_put_back(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal.Signals(number).name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fake, _ = self.add_device(timeout=125000)
                self.write('butt7.but', 'Old      kept\npulse 1\n')
                process = self.start_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+3000')
                self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
                process.send_signal(number)
                _, errors = process.communicate(timeout=10)
                self.assertEqual(process.returncode, 128 + number, errors)
                self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000])
                self.assertEqual(fake.calls('SET_MEASURE_CARRIER_MODE'), [1, 0])
                self.assertEqual(self.read('butt7.but'), 'Old      kept\npulse 1\n')

    def test_failed_recordings_leave_the_file_untouched(self):
        def overflow(fake):
            fake.queue_signal([9000, 4500, 560], overflow=True)

        def unplugged(fake):
            fake.queue_signal([9000, 4500, 560])
            fake.gone_after_reads = 0

        cases = [('no signal in time', lambda fake: None, ['+10'], 75, 'no signal within 100 ms'),
                 ('overflow', overflow, ['+300'], 74, 'overflowed'),
                 ('device gone mid-recording', unplugged, ['+300'], 74, 'went away')]
        fake, _ = self.add_device()
        for name, prepare, wait, status, message in cases:
            with self.subTest(name):
                self.write('butt7.but', 'Old      kept\npulse 1\n')
                fake.gone, fake.gone_after_reads = False, None
                prepare(fake)
                result = self.run_sampler('butt7.but', 'q', 'C1', '!100', '=2560', *wait)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertIn('C1: /dev/lirc0', result.stderr)
                self.assertEqual(self.read('butt7.but'), 'Old      kept\npulse 1\n')

    def make_unwritable(self, path):
        """Immutable, so that not even root may write it; or read-only, for a user where that is refused."""
        descriptor = os.open(path, os.O_RDONLY)
        self.addCleanup(os.close, descriptor)
        flags = array.array('i', [0])
        try:
            fcntl.ioctl(descriptor, FS_IOC_GETFLAGS, flags, True)
            flags[0] |= FS_IMMUTABLE_FL
            fcntl.ioctl(descriptor, FS_IOC_SETFLAGS, flags, True)
        except OSError:
            if os.geteuid() == 0:
                self.skipTest('nothing can be made immutable here')
            mode = os.stat(path).st_mode & 0o777
            os.chmod(path, mode & ~0o222)
            self.addCleanup(os.chmod, path, mode)
        else:
            def writable_again():
                flags[0] &= ~FS_IMMUTABLE_FL
                fcntl.ioctl(descriptor, FS_IOC_SETFLAGS, flags, True)
            self.addCleanup(writable_again)

    def assert_refused_before_the_prompt(self, unwritable, reason):
        fake, _ = self.add_device()
        self.write('butt7.but', 'Old      kept\npulse 1\n')
        self.make_unwritable(self.path(unwritable))
        result = self.run_sampler('butt7.but', 'q', 'C1', *DEFAULT_PARAMETERS)
        self.assertEqual(result.returncode, 73, result.stderr)
        self.assertIn('butt7.but: cannot write the file: ' + reason, result.stderr)
        self.assertNotIn('press', result.stdout)
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [])
        self.assertEqual(self.read('butt7.but'), 'Old      kept\npulse 1\n')

    def test_an_unwritable_file_fails_before_the_prompt(self):
        self.assert_refused_before_the_prompt('butt7.but', 'the file is write-protected')

    def test_an_unwritable_folder_fails_before_the_prompt(self):
        self.assert_refused_before_the_prompt('.', 'cannot create a file in its folder')

    def test_permissions_and_symbolic_links_are_kept(self):
        fake, _ = self.add_device()
        os.mkdir(self.path('store'))
        self.write('store/target.but', 'Linked   through a link\n')
        os.chmod(self.path('store/target.but'), 0o640)
        os.symlink('store/target.but', self.path('butt7.but'))
        self.record(fake, PRESS)
        self.assertTrue(os.path.islink(self.path('butt7.but')))
        self.assertEqual(os.stat(self.path('store/target.but')).st_mode & 0o777, 0o640)
        self.assertEqual(body_values(self.read('store/target.but')), PRESS)
        self.assertEqual(sorted(os.listdir(self.path('store'))), ['target.but'])


class Play(SamplerTestCase):
    def test_play_sends_exactly_the_recorded_values_and_carrier(self):
        fake, _ = self.add_device()
        durations = jittered(ir_ctl_timings('rc6_0:0x1e01'), seed=6)
        self.record(fake, durations, carrier=36100)
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(fake.sent(), [durations])
        self.assertEqual(fake.calls('SET_SEND_CARRIER'), [36100])

    def test_a_hand_written_scancode_plays_and_decodes_to_the_same_code(self):
        fake, _ = self.add_device()
        self.write('butt7.but', 'Power    made by hand\nscancode nec:0x408\n')
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(fake.calls('SET_SEND_CARRIER'), [38000])
        # What was sent comes back through the loopback: recording it gives the same code.
        result = self.run_sampler('butt8.but', 'q', 'C1', *DEFAULT_PARAMETERS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.strip().endswith(', nec:0x408'), result.stdout)

    def test_each_play_of_an_rc5_button_is_a_new_press(self):
        fake, _ = self.add_device()
        self.write('butt7.but', 'One      rc5\nscancode rc5:0x1e01\n')
        self.write('butt8.but', 'Same     code, another button\nscancode rc5:0x1e01\n')
        for button in ('butt7.but', 'butt7.but', 'butt7.but', 'butt8.but'):
            result = self.run_sampler(button, 'C1')
            self.assertEqual(result.returncode, 0, result.stderr)
        first, second, third, fourth = fake.sent()
        self.assertNotEqual(first, second)
        self.assertEqual(first, third)
        self.assertEqual(second, fourth)  # the toggle goes on flipping from button to button on one port
        with open(os.path.join(self.state, 'quorvane', 'toggles')) as state:
            self.assertEqual(state.read(), 'C1 1\n')

    def test_only_a_sent_press_of_a_toggling_code_moves_the_toggle(self):
        fake, _ = self.add_device()
        self.write('butt7.but', 'One      rc5\nscancode rc5:0x1e01\n')
        self.write('butt8.but', 'Power    nec\nscancode nec:0x408\n')
        state = os.path.join(self.state, 'quorvane', 'toggles')
        self.assertEqual(self.run_sampler('butt8.but', 'C1').returncode, 0)
        self.assertFalse(os.path.exists(state))  # NEC has no toggle to keep
        self.assertEqual(self.run_sampler('butt7.but', 'C1').returncode, 0)
        with open(state) as kept:
            self.assertEqual(kept.read(), 'C1 0\n')
        fake.gone = True
        self.assertEqual(self.run_sampler('butt7.but', 'C1').returncode, 74)
        with open(state) as kept:
            self.assertEqual(kept.read(), 'C1 0\n')  # the press that failed was never seen

    def test_a_long_sample_goes_in_pieces_the_kernel_accepts(self):
        fake, _ = self.add_device()
        generator = random.Random(3000)
        durations = [generator.randrange(150, 900) for _ in range(2999)]
        durations[1500] = 20000
        self.write('butt7.but', 'Long     3000 values\n' + ''.join(
            '%s %d\n' % ('space' if index % 2 else 'pulse', value) for index, value in enumerate(durations)))
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        pieces = fake.sent()
        self.assertGreater(len(pieces), 2)
        joined = []
        for piece in pieces:
            if joined:
                joined.append(durations[len(joined)])  # the space waited out between two writes
            joined += piece
        self.assertEqual(joined, durations)

    def test_bad_sample_files(self):
        cases = [('a malformed body line', 'Power    x\npulse 9000\nbrightness 4\n', 65, 'butt7.but line 3'),
                 ('only a head', 'Power    x\n', 65, "butt7.but q C1 '!100' =2560 +1500"),
                 ('no file', None, 66, 'butt7.but')]
        fake, _ = self.add_device()
        for name, content, status, message in cases:
            with self.subTest(name):
                if content is not None:
                    self.write('butt7.but', content)
                elif os.path.exists(self.path('butt7.but')):
                    os.unlink(self.path('butt7.but'))
                result = self.run_sampler('butt7.but', 'C1')
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.strip().splitlines()), 1, result.stderr)
                self.assertEqual(fake.sent(), [])

    def test_a_device_gone_before_the_write(self):
        fake, _ = self.add_device()
        fake.gone = True
        self.write('butt7.but', 'Power    x\npulse 9000\nspace 4500\npulse 560\n')
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 74, result.stderr)
        self.assertIn('C1: /dev/lirc0', result.stderr)
        self.assertIn('No such device', result.stderr)


class Devices(SamplerTestCase):
    SAMPLE = 'Power    x\ncarrier 38000\npulse 9000\nspace 4500\npulse 560\n'

    def test_ports_follow_the_rc_numbers(self):
        tenth, _ = self.add_device(rc=10, lirc=0)
        second, _ = self.add_device(rc=2, lirc=1)
        self.write('butt7.but', self.SAMPLE)
        for port, fake in (('C1', second), ('C2', tenth)):
            with self.subTest(port):
                self.assertEqual(self.run_sampler('butt7.but', port).returncode, 0)
                self.assertEqual(fake.sent(), [[9000, 4500, 560]])

    def test_a_pinned_port_wins_and_a_damaged_line_is_named(self):
        first, _ = self.add_device(rc=0, lirc=0)
        second, path = self.add_device(rc=1, lirc=1)
        os.mkdir(os.path.join(self.config, 'quorvane'))
        with open(os.path.join(self.config, 'quorvane', 'sampler.conf'), 'w') as settings:
            settings.write('[ports]\nC1=%s\nC2 /dev/lirc0\n' % path)
        self.write('butt7.but', self.SAMPLE)
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((first.sent(), second.sent()), ([], [[9000, 4500, 560]]))
        self.assertIn('sampler.conf line 3', result.stderr)

    def test_no_device_for_the_port(self):
        self.add_device(rc=0, lirc=0)
        self.write('butt7.but', self.SAMPLE)
        result = self.run_sampler('butt7.but', 'C3')
        self.assertEqual(result.returncode, 66, result.stderr)
        for expected in ('C3 has no infrared device', 'C1 /dev/lirc0', 'rc-loopback', 'rc-core loopback device',
                         'sampler.conf', 'C3=/dev/lirc0'):
            self.assertIn(expected, result.stderr)

    def test_first_press_with_the_pads_default_port(self):
        # The pad starts at COM2, which is C2; someone with one receiver has only C1.
        cases = [('one receiver', 1, 'C2 has no infrared device; the one plugged in is C1: choose COM1 under '
                                     '"Select COM Port" in the pad'),
                 ('none', 0, 'C2: no infrared receiver or transmitter is plugged in; plug in one that Linux drives')]
        for name, plugged, first_line in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fakes = [self.add_device()[0] for _ in range(plugged)]
                self.write('butt7.but', self.SAMPLE)
                result = self.run_sampler('butt7.but', 'C2')
                self.assertEqual(result.returncode, 66, result.stderr)
                self.assertEqual(result.stderr.splitlines()[0].split(': ', 1)[1], first_line)
                self.assertNotRegex(result.stderr, '/dev/lirc[1-9]|LIRC')
                self.assertEqual([fake.sent() for fake in fakes], [[]] * plugged)

    def test_what_a_device_cannot_do(self):
        cases = [('receive-only cannot play', lircfake.RECEIVES, ['butt7.but', 'C1'], 69, 'cannot send'),
                 ('send-only cannot record', lircfake.SENDS, ['new.but', 'q', 'C1', *DEFAULT_PARAMETERS], 69,
                  'cannot receive')]
        for name, features, words, status, message in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fake, _ = self.add_device(features=features)
                self.write('butt7.but', self.SAMPLE)
                result = self.run_sampler(*words)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn('C1: /dev/lirc0: ', result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(fake.sent(), [])
                self.assertFalse(os.path.exists(self.path('new.but')))

    def test_a_device_without_carrier_setting_plays_with_its_own(self):
        fake, _ = self.add_device(features=lircfake.CAN_SEND_PULSE)
        self.write('butt7.but', self.SAMPLE)
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('its own carrier is used', result.stderr)
        self.assertEqual(fake.calls('SET_SEND_CARRIER'), [])
        self.assertEqual(fake.sent(), [[9000, 4500, 560]])


class Learning(SamplerTestCase):
    """A remote learned key by key: the test types the names and presses the keys when asked."""

    def start_learning(self, *words):
        process = subprocess.Popen([PULSREC, 'learn', 'C1', *words], cwd=self.folder, env=self.environment(),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True, bufsize=0)
        output = []
        reader = threading.Thread(target=lambda: output.extend(iter(lambda: process.stdout.read(1), '')),
                                  daemon=True)
        reader.start()

        def finish():
            if process.poll() is None:
                process.kill()
            process.wait(timeout=10)
            reader.join(timeout=10)
            for stream in (process.stdin, process.stdout, process.stderr):
                stream.close()
        self.addCleanup(finish)
        self.said = lambda: ''.join(output)
        return process

    def asked(self, process, text, times=1):
        self.wait_for(lambda: self.said().count(text) >= times or process.poll() is not None)
        self.assertGreaterEqual(self.said().count(text), times, self.said())

    def prompts(self):
        said = self.said()
        return said.count('Press ') + said.count(': press ')

    def press(self, process, fake, durations, times):
        # Only once asked: what comes before the question is dropped.
        self.wait_for(lambda: self.prompts() >= times or process.poll() is not None)
        self.assertGreaterEqual(self.prompts(), times, self.said())
        fake.queue_signal(durations, carrier=38000)
        self.wait_for(lambda: not fake.pending())

    def test_a_remote_learned_key_by_key(self):
        fake, _ = self.add_device(timeout=125000)
        self.write('butt2.but', 'Mine     set before\n+100 -100 +100\n')
        process = self.start_learning()
        self.asked(process, 'Name of the key for butt1.but')
        process.stdin.write('Power\n')
        self.press(process, fake, jittered(ir_ctl_timings('nec:0x408'), seed=1), 1)
        self.press(process, fake, jittered(ir_ctl_timings('nec:0x408'), seed=2), 2)
        self.asked(process, 'Name of the key for butt3.but')  # butt2.but is set: left alone
        process.stdin.write('Vol +\n')
        self.press(process, fake, ir_ctl_timings('nec:0x40a'), 3)
        self.press(process, fake, ir_ctl_timings('nec:0x40b'), 4)
        self.asked(process, 'The two presses differ (nec:0x40a, then nec:0x40b): start again.')
        self.press(process, fake, [560], 5)  # a flash of light
        self.asked(process, 'That was no key press: only a glitch arrived')
        self.press(process, fake, [9000, 2250, 560], 6)  # a key held since before the question
        self.asked(process, 'That was no key press: only a repeat code arrived')
        self.press(process, fake, jittered(ir_ctl_timings('rc5:0x10'), seed=7), 7)
        self.press(process, fake, jittered(ir_ctl_timings('rc5:0x10'), seed=8), 8)
        self.asked(process, 'Name of the key for butt4.but')
        process.stdin.write('\n')
        self.assertEqual(process.wait(timeout=10), 0, process.stderr.read())
        self.wait_for(lambda: 'keys learned.' in self.said())

        table = self.said().split('\nbutton')[1].splitlines()[1:]
        self.assertEqual([line.split()[0] for line in table[:2]], ['butt1.but', 'butt3.but'])
        self.assertIn('nec:0x408', table[0])
        self.assertIn('rc5:0x10', table[1])
        self.assertEqual(table[2], '2 keys learned.')
        with open(self.path('butt1.but')) as power:
            self.assertTrue(power.readline().startswith('"Power    Power, learned '))
            self.assertIn('nec:0x408', power.read())
        with open(self.path('butt2.but')) as mine:
            self.assertEqual(mine.read(), 'Mine     set before\n+100 -100 +100\n')
        with open(self.path('butt3.but')) as volume:
            self.assertTrue(volume.readline().startswith('"Vol +    Vol +, learned '))
        self.assertFalse(os.path.exists(self.path('butt4.but')))
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000])  # put back at the end

    def test_ctrl_c_ends_the_run_with_what_was_learned_and_the_device_put_back(self):
        fake, _ = self.add_device(timeout=125000)
        process = self.start_learning('--from', '49')
        self.asked(process, 'Name of the key for butt49.but')
        process.stdin.write('Mute\n')
        self.press(process, fake, ir_ctl_timings('rc6_0:0x1e01'), 1)
        self.press(process, fake, ir_ctl_timings('rc6_0:0x1e01'), 2)
        self.asked(process, 'Name of the key for butt50.but')
        process.stdin.write('Menu\n')
        self.asked(process, 'Press Menu now.')
        process.send_signal(signal.SIGINT)
        self.assertEqual(process.wait(timeout=10), 130)
        self.wait_for(lambda: '1 key learned.' in self.said())
        self.assertIn('butt49.but', self.said().split('\nbutton')[1])
        self.assertFalse(os.path.exists(self.path('butt50.but')))
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000])

    def test_a_key_not_pressed_in_time_is_passed_over(self):
        self.add_device()
        process = self.start_learning()
        self.asked(process, 'Name of the key for butt1.but')
        process.stdin.write('Sleep\n')
        self.wait_for(lambda: 'Sleep is passed over' in self.said(), seconds=30)
        self.asked(process, 'Name of the key for butt1.but', 2)  # the same button, for the next key
        process.stdin.close()  # the end of input ends the run
        self.assertEqual(process.wait(timeout=10), 0)
        self.wait_for(lambda: '0 keys learned.' in self.said())
        self.assertIn('No key press within 15 s: Sleep is passed over.', self.said())
        self.assertFalse(os.path.exists(self.path('butt1.but')))

    def test_a_full_pad_learns_nothing(self):
        self.add_device()
        self.write('butt50.but', 'Set      x\n+100 -100 +100\n')
        process = self.start_learning('--from', '50')
        self.assertEqual(process.wait(timeout=10), 0)
        self.wait_for(lambda: '0 keys learned.' in self.said())
        self.assertIn('Every button from butt50.but to butt50.but is set', self.said())


class Screens(SamplerTestCase):
    def test_the_sample_screen_shows_devices_and_signals_until_ctrl_c(self):
        fake, _ = self.add_device(timeout=125000)
        process = self.start_sampler('C1', '!100', '=2560', '+1500')
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        fake.queue_signal(ir_ctl_timings('nec:0x408'), carrier=38000)
        self.wait_for(lambda: not fake.pending())
        time.sleep(0.3)
        process.send_signal(signal.SIGINT)
        output, errors = process.communicate(timeout=10)
        self.assertEqual(process.returncode, 0, errors)
        for expected in ('C1', '/dev/lirc0', 'rc-loopback', 'receives', 'sends', 'measures the carrier',
                         '[nec]', 'nec:0x408', 'carrier 38000 Hz', '+9000 -4500', '#'):
            self.assertIn(expected, output)
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000])

    def test_the_sample_screen_fits_a_narrow_terminal_word_by_word(self):
        fake, _ = self.add_device(timeout=125000)
        process = subprocess.Popen([PULSREC, 'C1', '!100', '=2560', '+1500'], cwd=self.folder,
                                   env=dict(self.environment(), COLUMNS='40'), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        time.sleep(0.3)
        process.send_signal(signal.SIGINT)
        output, errors = process.communicate(timeout=10)
        self.assertEqual(process.returncode, 0, errors)
        lines = output.splitlines()
        self.assertTrue(all(len(line) <= 40 for line in lines), output)
        for word in ('rc-core', 'loopback', 'a silence of 100 ms', 'waits 15 s', '(this screen waits'):
            self.assertIn(word, output.replace('\n', ' ').replace('      ', ' '))
        self.assertEqual(lines[-1], 'Waiting for signals; Ctrl+C ends.')

    def test_each_signal_is_laid_out_for_the_terminal_as_it_is_when_it_arrives(self):
        # A terminal that grows after the screen started, as one does when its window is maximized.
        fake, _ = self.add_device(timeout=125000)
        controller, shown = pty.openpty()
        self.addCleanup(os.close, controller)

        def resize(columns):
            fcntl.ioctl(controller, termios.TIOCSWINSZ, struct.pack('HHHH', 24, columns, 0, 0))

        output = bytearray()

        def read_some():
            while True:
                ready, _, _ = select.select([controller], [], [], 0)
                if not ready:
                    return output.decode()
                try:
                    output.extend(os.read(controller, 65536))
                except OSError:
                    return output.decode()

        resize(80)
        process = subprocess.Popen([PULSREC, 'C1', '!100', '=2560', '+1500'], cwd=self.folder,
                                   env=self.environment(), stdin=subprocess.DEVNULL, stdout=shown,
                                   stderr=subprocess.PIPE, text=True)
        os.close(shown)
        self.wait_for(lambda: 'Waiting for signals' in read_some())
        for columns in (80, 160):
            resize(columns)
            fake.queue_signal(ir_ctl_timings('nec:0x408'), carrier=38000)
            self.wait_for(lambda: read_some().count('carrier 38000 Hz') == (1 if columns == 80 else 2))
        process.send_signal(signal.SIGINT)
        process.communicate(timeout=10)
        lines = read_some().splitlines()
        pictures = [at for at, line in enumerate(lines) if line.startswith('  #')]
        self.assertEqual([len(lines[at]) for at in pictures], [80, 160])
        for at in pictures:  # each strip above what its signal decodes to
            self.assertIn('nec:0x408', lines[at + 1])

    def test_a_send_only_device_fails_before_the_screen_waits(self):
        self.add_device(features=lircfake.SENDS)
        result = self.run_sampler('C1', '!100', '=2560', '+1500')
        self.assertEqual(result.returncode, 69, result.stderr)
        self.assertIn('cannot receive', result.stderr)
        self.assertNotIn('Waiting', result.stdout)

    def test_the_sample_screen_ends_when_the_device_goes_away(self):
        fake, _ = self.add_device()
        fake.gone_after_reads = 3
        result = self.run_sampler('C1', '!100', '=2560', '+1500')
        self.assertEqual(result.returncode, 74, result.stderr)
        self.assertIn('C1: /dev/lirc0: the device went away', result.stderr)

    def test_the_help_screen(self):
        result = self.run_sampler('?')
        self.assertEqual(result.returncode, 0)
        for expected in ('FILE q PORT !s =n +w', 'sampler.conf', 'man quorvane-sampler'):
            self.assertIn(expected, result.stdout)
        self.assertLessEqual(max(len(line) for line in result.stdout.splitlines()), 80, result.stdout)

    def test_usage_errors_name_the_word(self):
        cases = [('no words', [], ''), ('unknown word', ['butt7.but', 'x', 'C1'], 'x'),
                 ('a folder in the file name', ['../butt7.but', 'C1'], '../butt7.but'),
                 ('a damaged port', ['butt7.but', 'C2;x'], 'C2;x'),
                 ('a damaged parameter', ['C1', '!abc', '=2560', '+1500'], '!abc'),
                 ('too many words', ['?', '?'], '?')]
        for name, words, word in cases:
            with self.subTest(name):
                result = self.run_sampler(*words)
                self.assertEqual(result.returncode, 64, result.stderr)
                self.assertIn(word, result.stderr.splitlines()[0])


class IrCtlPeer(SamplerTestCase):
    """Linux's own ir-ctl and the sampler read each other's files."""

    def test_ir_ctl_sends_the_body_of_a_recorded_file(self):
        fake, path = self.add_device()
        durations = jittered(ir_ctl_timings('sony15:0x8a0015'), seed=15)
        self.record(fake, durations, carrier=40000)
        with open(self.path('butt7.but')) as recorded:
            body = recorded.read().split('\n', 1)[1]  # tail -n +2
        self.write('body.txt', body)
        result = subprocess.run([IR_CTL, '-d', path, '-s', self.path('body.txt')], env=self.environment(),
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(fake.sent(), [durations])
        self.assertEqual(fake.calls('SET_SEND_CARRIER'), [40000])

    def test_a_file_ir_ctl_sends_plays_the_same_through_us(self):
        fake, path = self.add_device()
        irctl_file = ('# a remote, written for ir-ctl\ncarrier 36000\npulse 2667\nspace 889\npulse 444\n'
                      'space 888\npulse 444\nspace 444\npulse 444\nspace 444\npulse 888\n')
        self.write('irctl.txt', irctl_file)
        result = subprocess.run([IR_CTL, '-d', path, '-s', self.path('irctl.txt')], env=self.environment(),
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.write('butt7.but', 'Remote   from ir-ctl\n' + irctl_file)
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        first, second = fake.sent()
        self.assertEqual(first, second)
        self.assertEqual(fake.calls('SET_SEND_CARRIER'), [36000, 36000])


class SharedDevice(SamplerTestCase):
    """The receive settings belong to the whole device: one receiving run at a time, and a run that was
    killed is put right by the next."""

    def test_a_killed_recording_is_put_back_by_the_next_run(self):
        fake, _ = self.add_device(timeout=125000)
        process = self.start_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+3000')
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        process.kill()
        process.communicate(timeout=10)
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000])
        self.record(fake, PRESS, parameters=['!150', '=2560', '+300'])
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000, 150000, 125000])
        self.assertEqual(fake.calls('SET_WIDEBAND_RECEIVER'), [1, 0, 1, 0])
        self.assertEqual(fake.calls('SET_MEASURE_CARRIER_MODE'), [1, 0, 1, 0])
        left = os.listdir(os.path.join(self.runtime, 'quorvane'))
        self.assertEqual([name for name in left if not name.endswith('.lock')], [])

    def test_a_recording_beside_the_sample_screen_fails_at_once(self):
        fake, _ = self.add_device(timeout=125000)
        screen = self.start_sampler('C1', '!100', '=2560', '+1500')
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        self.write('butt7.but', 'Old      kept\npulse 1\n')
        result = self.run_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+300')
        self.assertEqual(result.returncode, 75, result.stderr)
        self.assertIn('C1: /dev/lirc0 is in use by the sample screen (process %d); close it and try again'
                      % screen.pid, result.stderr)
        self.assertNotIn('press', result.stdout)
        self.assertEqual(self.read('butt7.but'), 'Old      kept\npulse 1\n')
        # The screen keeps its settings and goes on receiving.
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000])
        fake.queue_signal(ir_ctl_timings('nec:0x408'), carrier=38000)
        self.wait_for(lambda: not fake.pending())
        time.sleep(0.3)
        screen.send_signal(signal.SIGINT)
        output, errors = screen.communicate(timeout=10)
        self.assertIn('nec:0x408', output, errors)
        self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [100000, 125000])

    def test_the_prompt_asks_for_the_remote_close_to_a_learning_receiver(self):
        cases = [('learning receiver', lircfake.RECEIVES, True),
                 ('no learning receiver', lircfake.RECEIVES & ~lircfake.CAN_USE_WIDEBAND_RECEIVER, False)]
        for name, features, close in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fake, _ = self.add_device(features=features | lircfake.SENDS)
                result = self.record(fake, PRESS)
                self.assertEqual('a few centimetres' in result.stdout, close, result.stdout)

    def test_play_beside_a_recording(self):
        fake, _ = self.add_device(timeout=125000)
        # The recording listens on the learning receiver, which hears only transmitter 2 of the loopback.
        fake.transmitter_mask = lircfake.NARROWBAND | lircfake.WIDEBAND
        recording = self.start_sampler('butt8.but', 'q', 'C1', '!100', '=2560', '+3000')
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        self.write('butt7.but', 'Power    made by hand\nscancode nec:0x408\n')
        result = self.run_sampler('butt7.but', 'C1')
        self.assertEqual(result.returncode, 0, result.stderr)
        _, errors = recording.communicate(timeout=10)
        self.assertEqual(recording.returncode, 0, errors)
        self.assertIn('nec:0x408', self.read('butt8.but'))


class KeepingTheSample(SamplerTestCase):
    """A recording replaces a button's sample only with a key press, and says what it could not keep."""

    OLD = 'Old      kept\npulse 9000\nspace 4500\npulse 560\n'

    def test_what_is_no_key_press_keeps_the_old_sample(self):
        cases = [('a glitch before a long pause', [40, 150000] + ir_ctl_timings('nec:0x408'), 'only a glitch'),
                 ('a repeat code alone', [9000, 2250, 560], 'only a repeat code arrived: release the key'),
                 ('repeat codes alone', [9000, 2250, 560, 98000, 9000, 2250, 560], 'only a repeat code')]
        for name, durations, message in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fake, _ = self.add_device()
                self.write('butt7.but', self.OLD)
                fake.queue_signal(durations)
                result = self.run_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+300')
                self.assertEqual(result.returncode, 65, result.stderr)
                self.assertIn('butt7.but: ' + message, result.stderr)
                self.assertEqual(self.read('butt7.but'), self.OLD)

    def test_a_file_that_a_recording_would_spoil_fails_before_the_prompt(self):
        cases = [('a quote never closed', '"Caption\nstill the caption\npulse 1\n', 'never closed'),
                 ('larger than any sample', 'x' * (5 * 1024 * 1024), 'larger than 4 MiB')]
        for name, content, message in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system = system
                fake, _ = self.add_device()
                self.write('butt7.but', content)
                result = self.run_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+300')
                self.assertEqual(result.returncode, 65, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn('press', result.stdout)
                self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [])
                self.assertEqual(self.read('butt7.but'), content)

    def test_a_caption_edited_during_the_wait_is_kept(self):
        fake, _ = self.add_device()
        self.write('butt7.but', self.OLD)
        process = self.start_sampler('butt7.but', 'q', 'C1', '!100', '=2560', '+3000')
        self.wait_for(lambda: fake.calls('SET_WIDEBAND_RECEIVER'))
        self.write('butt7.but', 'Edited   during the wait\npulse 1\n')
        fake.queue_signal(ir_ctl_timings('nec:0x408'))
        _, errors = process.communicate(timeout=10)
        self.assertEqual(process.returncode, 0, errors)
        content = self.read('butt7.but')
        self.assertTrue(content.startswith('Edited   during the wait\n# '), content)
        self.assertIn('nec:0x408', content)

    def test_a_signal_cut_by_the_sample_size_says_so(self):
        fake, _ = self.add_device()
        durations = [600 if index % 2 == 0 else 500 for index in range(601)]
        fake.queue_signal(durations)
        result = self.run_sampler('butt7.but', 'q', 'C1', '!100', '=100', '+300')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('recorded 99 pulses and spaces', result.stdout)
        self.assertIn('The signal was cut: 601 pulses and spaces arrived; raise the sample size (=100)',
                      result.stdout)
        self.assertIn('# cut: 99 of 601 pulses and spaces kept', self.read('butt7.but'))

    def test_what_is_not_a_plain_file_is_refused_at_once(self):
        os.mkfifo(self.path('fifo.but'))
        os.symlink('/dev/zero', self.path('zero.but'))
        os.symlink('/dev/stdin', self.path('stdin.but'))
        self.add_device()
        os.mkdir(self.path('folder.but'))
        for name in ('fifo.but', 'zero.but', 'stdin.but', 'folder.but'):
            for words in ([name, 'C1'], [name, 'q', 'C1', '!100', '=2560', '+300']):
                with self.subTest(' '.join(words)):
                    result = subprocess.run([PULSREC, *words], cwd=self.folder, capture_output=True, text=True,
                                            stdin=subprocess.PIPE, timeout=5, env=self.environment())
                    self.assertIn(name + ': ', result.stderr)
                    self.assertIn('not a plain file', result.stderr)
                    self.assertIn(result.returncode, (66, 73), result.stderr)


if __name__ == '__main__':
    unittest.main()
