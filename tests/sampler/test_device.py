"""The sampler as a real process against fake infrared devices (umockdev).

Run by CTest, which names the program in PULSREC and Linux's ir-ctl in IR_CTL.
"""

import array
import fcntl
import os
import random
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lircfake  # noqa: E402
from lircfake import FakeIrSystem, LoopbackLirc  # noqa: E402

PULSREC = os.environ['PULSREC']
IR_CTL = os.environ.get('IR_CTL', 'ir-ctl')
FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10

DEFAULT_PARAMETERS = ['!100', '=2560', '+300']


def jittered(durations, seed, spread=0.12):
    generator = random.Random(seed)
    return [max(1, int(value * (1 + generator.uniform(-spread, spread)))) for value in durations]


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
        self.system = FakeIrSystem()
        self.addCleanup(self.system.close)

    def add_device(self, rc=0, lirc=0, **settings):
        fake = LoopbackLirc(**settings)
        path = self.system.add(rc, lirc, fake)
        return fake, path

    def environment(self):
        return self.system.environment(XDG_CONFIG_HOME=self.config)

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
        fake, _ = self.add_device()
        for name, durations, expected in cases:
            with self.subTest(name):
                result = self.record(fake, jittered(durations, seed=name))
                self.assertTrue(result.stdout.strip().endswith(', ' + expected), result.stdout)
                self.assertEqual(body_values(self.read('butt7.but')), jittered(durations, seed=name))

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
                self.record(fake, [9000, 4500, 560])
                content = self.read('butt7.but', 'rb')
                self.assertTrue(content.startswith(head), content)
                self.assertEqual(body_values(content[len(head):].decode()), [9000, 4500, 560])

    def test_a_new_file_gets_a_head_line_of_its_own(self):
        fake, _ = self.add_device()
        for name, durations in (('butt1.but', ir_ctl_timings('nec:0x408')), ('butt2.but', [3000, 1000, 200])):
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
                 ('below the range', '!1', 10000)]
        for name, silence, expected in cases:
            with self.subTest(name):
                system = FakeIrSystem()
                self.addCleanup(system.close)
                self.system, old = system, 77000
                fake, _ = self.add_device(timeout=old, min_timeout=10000, max_timeout=1000000)
                self.record(fake, [9000, 4500, 560], parameters=[silence, '=2560', '+300'])
                self.assertEqual(fake.calls('SET_REC_TIMEOUT'), [expected, old])
                self.assertEqual(fake.calls('SET_MEASURE_CARRIER_MODE'), [1, 0])
                self.assertEqual(fake.calls('SET_WIDEBAND_RECEIVER'), [1, 0])

    def test_sigterm_and_ctrl_c_end_a_recording_with_the_device_put_back(self):
        for number in (signal.SIGTERM, signal.SIGINT):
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

        cases = [('no signal in time', lambda fake: None, ['+10'], 75, 'no signal within 0.1 s'),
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

    def test_an_unwritable_file_is_kept(self):
        fake, _ = self.add_device()
        self.write('butt7.but', 'Old      kept\npulse 1\n')
        folder = os.open(self.folder, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, folder)
        flags = array.array('i', [0])
        try:
            fcntl.ioctl(folder, FS_IOC_GETFLAGS, flags, True)
            flags[0] |= FS_IMMUTABLE_FL
            fcntl.ioctl(folder, FS_IOC_SETFLAGS, flags, True)
        except OSError:
            if os.geteuid() == 0:
                self.skipTest('the folder cannot be made immutable here')
            os.chmod(self.folder, 0o555)
            self.addCleanup(os.chmod, self.folder, 0o755)
        else:
            def writable_again():
                flags[0] &= ~FS_IMMUTABLE_FL
                fcntl.ioctl(folder, FS_IOC_SETFLAGS, flags, True)
            self.addCleanup(writable_again)
        fake.queue_signal([9000, 4500, 560])
        result = self.run_sampler('butt7.but', 'q', 'C1', *DEFAULT_PARAMETERS)
        self.assertEqual(result.returncode, 73, result.stderr)
        self.assertIn('butt7.but', result.stderr)
        self.assertEqual(self.read('butt7.but'), 'Old      kept\npulse 1\n')

    def test_permissions_and_symbolic_links_are_kept(self):
        fake, _ = self.add_device()
        os.mkdir(self.path('store'))
        self.write('store/target.but', 'Linked   through a link\n')
        os.chmod(self.path('store/target.but'), 0o640)
        os.symlink('store/target.but', self.path('butt7.but'))
        self.record(fake, [9000, 4500, 560])
        self.assertTrue(os.path.islink(self.path('butt7.but')))
        self.assertEqual(os.stat(self.path('store/target.but')).st_mode & 0o777, 0o640)
        self.assertEqual(body_values(self.read('store/target.but')), [9000, 4500, 560])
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
                 ('only a head', 'Power    x\n', 65, 'butt7.but q C1 !100 =2560 +1500'),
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
        for expected in ('C3', 'C1 /dev/lirc0', 'rc-loopback', 'rc-core loopback device', 'sampler.conf'):
            self.assertIn(expected, result.stderr)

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


if __name__ == '__main__':
    unittest.main()
