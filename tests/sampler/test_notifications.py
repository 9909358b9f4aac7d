"""How a failing sampler reaches a user who sees no terminal: a desktop notification on the session bus,
checked against python3-dbusmock's notification service on a private bus, with the whole reason and the
ports named as the pad names them; and where no notification can be shown (no service, no bus at all),
the same on standard error, behind the usual lines, for the pad to show.

Run by CTest, which names the program in PULSREC.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

import dbus
import dbusmock

PULSREC = os.environ['PULSREC']
NOT_SHOWN = 'notification not shown: '
# The first press with the pad's default port on a machine without an infrared device; umockdev-run's
# empty test bed makes every machine one.
SAMPLE = 'Power\nscancode rc5:0x0c\n'
NO_DEVICE_BODY = ('COM2: no infrared receiver or transmitter is plugged in; plug in one that Linux drives\n'
                  'Linux lists none under /sys/class/rc.')


def without_devices(words):
    umockdev_run = shutil.which('umockdev-run')
    return [umockdev_run, '--', *words] if umockdev_run else None


def run_sampler(folder, *words, environment=None, asked=True, devices=True):
    # Standard error is a pipe, and the pad asks for notifications, as for a play started from the pad.
    environment = dict(environment if environment is not None else os.environ)
    environment.pop('QUORVANE_NOTIFY', None)
    if asked:
        environment['QUORVANE_NOTIFY'] = '1'
    command = [PULSREC, *words] if devices else without_devices([PULSREC, *words])
    if command is None:
        raise unittest.SkipTest('umockdev-run is not installed (package umockdev)')
    return subprocess.run(command, cwd=folder, env=environment, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=20)


def told_to_the_pad(stderr):
    """The summary and body lines that the sampler wrote for the pad, or None."""
    lines = stderr.split('\n')
    starts = [i for i, line in enumerate(lines) if line.startswith(NOT_SHOWN)]
    if not starts:
        return None
    body = []
    for line in lines[starts[-1] + 1:]:
        if not line.startswith('  '):
            break
        body.append(line[2:])
    return lines[starts[-1]][len(NOT_SHOWN):], '\n'.join(body)


class WithNotificationService(dbusmock.DBusTestCase):
    @classmethod
    def setUpClass(cls):
        cls.start_session_bus()

    def setUp(self):
        self.server, self.mock = self.spawn_server_template('notification_daemon', {},
                                                            stdout=subprocess.DEVNULL)
        self.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(self.folder.name, 'butt3.but'), 'w') as head_only:
            head_only.write('Mute\n')
        with open(os.path.join(self.folder.name, 'butt5.but'), 'wb') as junk:
            junk.write(b'Junk\n\xff\xfe\x1b[2J\x00\x07 binary\n')

    def tearDown(self):
        self.server.terminate()
        self.server.wait()
        self.folder.cleanup()

    def notifications(self):
        calls = self.mock.GetMethodCalls('Notify', dbus_interface=dbusmock.MOCK_IFACE)
        return [(str(args[0]), str(args[2]), str(args[3]), str(args[4])) for _, args in calls]

    def test_failures_name_what_did_not_happen_and_why(self):
        rows = [
            (['butt7.but', 'C2'], 'Sample not played', 'butt7.but: cannot read the sample file'),
            (['butt3.but', 'C2'], 'Sample not played', 'butt3.but holds no sample yet'),
            (['butt3.but', 'q', 'C9', '!100', '=2560', '+100'], 'Sample not recorded', 'C9'),
            (['butt3.but', 'C2;x'], 'Sampler command not understood', 'C2;x'),
            (['butt5.but', 'C2'], 'Sample not played', 'butt5.but line 2: "\\xff\\xfe\\x1b[2J\\x00\\x07 binary"'),
            (['butt\x1b[31m\n.but', 'C2'], 'Sample not played', 'butt\\x1b[31m\\n.but: cannot read'),
        ]
        for words, summary, reason in rows:
            with self.subTest(words=' '.join(words)):
                self.mock.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)
                result = run_sampler(self.folder.name, *words)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(reason, result.stderr)
                [(application, icon, shown_summary, body)] = self.notifications()
                self.assertEqual((application, icon, shown_summary), ('quorvane', 'quorvane', summary))
                self.assertIn(reason.replace('C9', 'COM9'), body)
                self.assertIsNone(told_to_the_pad(result.stderr))

    def test_the_whole_reason_in_the_pads_words(self):
        with open(os.path.join(self.folder.name, 'butt7.but'), 'w') as sample:
            sample.write(SAMPLE)
        result = run_sampler(self.folder.name, 'butt7.but', 'C2', devices=False)
        self.assertEqual(result.returncode, 66, result.stderr)
        [(_, _, summary, body)] = self.notifications()
        self.assertEqual(summary, 'Sample not played')
        self.assertTrue(body.startswith(NO_DEVICE_BODY), body)
        self.assertIn('(mceusb)', body)  # the last line says which devices Linux drives
        # Standard error keeps the sampler's own words.
        self.assertTrue(result.stderr.startswith(os.path.basename(PULSREC) + ': C2: no infrared receiver'),
                        result.stderr)
        self.assertNotIn('COM2', result.stderr)

    def test_a_run_the_pad_did_not_start_sends_nothing(self):
        # A script that sends standard error to a file: the desktop is not told.
        result = run_sampler(self.folder.name, 'butt7.but', 'C2', asked=False)
        self.assertEqual(result.returncode, 66)
        self.assertIn('butt7.but: cannot read the sample file', result.stderr)
        self.assertEqual(self.notifications(), [])

    def test_a_working_run_sends_nothing(self):
        result = run_sampler(self.folder.name, '?')
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.notifications(), [])


class WithoutNotificationService(dbusmock.DBusTestCase):
    """A session bus that nobody serves notifications on, as on a bare window manager."""

    @classmethod
    def setUpClass(cls):
        cls.start_session_bus()

    def test_the_pad_is_told_behind_the_usual_lines(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'butt7.but'), 'w') as sample:
                sample.write(SAMPLE)
            by_hand = run_sampler(folder, 'butt7.but', 'C2', asked=False, devices=False)
            result = run_sampler(folder, 'butt7.but', 'C2', devices=False)
        self.assertEqual(result.returncode, 66)
        self.assertEqual(told_to_the_pad(by_hand.stderr), None)
        self.assertTrue(result.stderr.startswith(by_hand.stderr), result.stderr)
        summary, body = told_to_the_pad(result.stderr)
        self.assertEqual(summary, 'Sample not played')
        self.assertTrue(body.startswith(NO_DEVICE_BODY), body)
        self.assertIn('(mceusb)', body)


class WithoutSessionBus(unittest.TestCase):
    def run_without_bus(self, asked):
        with tempfile.TemporaryDirectory() as folder:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ('DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR')}
            environment['XDG_RUNTIME_DIR'] = folder  # holds no bus socket
            return run_sampler(folder, 'butt7.but', 'C2', environment=environment, asked=asked)

    def test_failure_is_told_to_the_pad_at_once(self):
        result = self.run_without_bus(asked=True)
        self.assertEqual(result.returncode, 66)
        self.assertIn('butt7.but: cannot read the sample file', result.stderr)
        self.assertEqual(told_to_the_pad(result.stderr)[0], 'Sample not played')
        self.assertIn('butt7.but: cannot read the sample file', told_to_the_pad(result.stderr)[1])

    def test_a_run_the_pad_did_not_start_writes_its_usual_lines_alone(self):
        result = self.run_without_bus(asked=False)
        self.assertEqual(result.returncode, 66)
        self.assertIsNone(told_to_the_pad(result.stderr))


if __name__ == '__main__':
    unittest.main()
