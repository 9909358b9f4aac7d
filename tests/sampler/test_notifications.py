"""How a failing sampler reaches a user who sees no terminal: a desktop notification on the session bus,
checked against python3-dbusmock's notification service on a private bus; and with no bus at all,
standard error alone, at once.

Run by CTest, which names the program in PULSREC.
"""

import os
import subprocess
import tempfile
import unittest

import dbus
import dbusmock

PULSREC = os.environ['PULSREC']


def run_sampler(folder, *words, environment=None, asked=True):
    # Standard error is a pipe, and the pad asks for notifications, as for a play started from the pad.
    environment = dict(environment if environment is not None else os.environ)
    environment.pop('QUORVANE_NOTIFY', None)
    if asked:
        environment['QUORVANE_NOTIFY'] = '1'
    return subprocess.run([PULSREC, *words], cwd=folder, env=environment, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=20)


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
                self.assertIn(reason, body)
                self.assertNotIn('\n', body)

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


class WithoutSessionBus(unittest.TestCase):
    def test_failure_goes_to_standard_error_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ('DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR')}
            environment['XDG_RUNTIME_DIR'] = folder  # holds no bus socket
            result = run_sampler(folder, 'butt7.but', 'C2', environment=environment)
        self.assertEqual(result.returncode, 66)
        self.assertIn('butt7.but: cannot read the sample file', result.stderr)


if __name__ == '__main__':
    unittest.main()
