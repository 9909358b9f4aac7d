"""The help and the sampler's messages as a user sees them in a terminal: the sampler runs in a
pseudo-terminal of its own, as its controlling terminal, and python3-pyte reads the screen it draws. The
window is resized as a terminal emulator resizes it (TIOCSWINSZ, and the kernel's SIGWINCH).

Run by CTest, which names the program in PULSREC and the text of the help's screenshot in HELP_PAGE.
"""

import fcntl
import os
import pty
import select
import struct
import subprocess
import termios
import sys
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lircfake  # noqa: E402

PULSREC = os.environ['PULSREC']
CLOSING_PROMPT = 'Press Enter to close this window.'


def help_lines(columns):
    """The help as the sampler lays it out for a width, read through a pipe (COLUMNS gives the width)."""
    environment = dict(os.environ, COLUMNS=str(columns))
    environment.pop('QUORVANE_WAIT_FOR_ENTER', None)
    result = subprocess.run([PULSREC, '?'], env=environment, capture_output=True, text=True, check=True,
                            stdin=subprocess.DEVNULL)
    return result.stdout.splitlines()


class Terminal:
    """A pseudo-terminal with the sampler in it, and the screen that pyte keeps of what it draws."""

    def __init__(self, columns, rows, *words, wait_to_close=True, environment=None, folder=None):
        self.controller, shown = pty.openpty()
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.written = bytearray()  # every byte the sampler wrote, before the screen wrapped any line
        self.resize(columns, rows, signal_it=False)
        environment = dict(environment or os.environ, TERM='xterm')
        environment.pop('COLUMNS', None)
        environment.pop('QUORVANE_WAIT_FOR_ENTER', None)
        if wait_to_close:
            environment['QUORVANE_WAIT_FOR_ENTER'] = '1'

        def take_the_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([PULSREC, *words], stdin=shown, stdout=shown, stderr=shown, cwd=folder,
                                        env=environment, preexec_fn=take_the_terminal)
        os.close(shown)

    def resize(self, columns, rows, signal_it=True):
        # The kernel sends SIGWINCH to the terminal's foreground process group when the size changes.
        fcntl.ioctl(self.controller, termios.TIOCSWINSZ, struct.pack('HHHH', rows, columns, 0, 0))
        self.screen.resize(rows, columns)

    def type(self, text):
        os.write(self.controller, text.encode())

    def lines(self):
        return [line.rstrip() for line in self.screen.display]

    def shown(self):
        lines = self.lines()
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def wait_until(self, what, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if what():
                return True
            readable, _, _ = select.select([self.controller], [], [], 0.05)
            if readable:
                try:
                    data = os.read(self.controller, 65536)
                except OSError:  # the program ended and closed the terminal
                    return what()
                self.written += data
                self.stream.feed(data)
        return what()

    def read_to_the_end(self):
        self.wait_until(lambda: False)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        os.close(self.controller)


class HelpInATerminal(unittest.TestCase):
    def terminal(self, columns, rows, **options):
        terminal = Terminal(columns, rows, '?', **options)
        self.addCleanup(terminal.close)
        return terminal

    def test_a_small_terminal_pages_and_no_line_scrolls_away(self):
        whole = help_lines(80)
        self.assertGreater(len(whole), 24)
        terminal = self.terminal(80, 24)
        self.assertTrue(terminal.wait_until(lambda: terminal.lines()[-1] == 'Enter for more'), terminal.lines())
        self.assertEqual(terminal.lines()[:23], whole[:23])

        terminal.type('\n')
        rest = whole[23:] + ['', 'Press Enter to close this window.']
        self.assertTrue(terminal.wait_until(lambda: terminal.shown()[-len(rest):] == rest), terminal.lines())
        self.assertNotIn('Enter for more', '\n'.join(terminal.lines()))
        self.assertEqual(terminal.shown()[-len(rest) - 1], whole[22])  # the pages join without a gap

        terminal.type('\n')
        self.assertEqual(terminal.process.wait(timeout=10), 0)

    def test_a_resize_lays_the_help_out_again_for_the_new_size(self):
        terminal = self.terminal(80, 24)
        self.assertTrue(terminal.wait_until(lambda: terminal.lines()[-1] == 'Enter for more'), terminal.lines())
        terminal.resize(160, 48)
        wide = help_lines(160)
        self.assertLess(len(wide) + 2, 48)
        expected = wide + ['', 'Press Enter to close this window.']
        self.assertTrue(terminal.wait_until(lambda: terminal.shown() == expected), terminal.lines())
        self.assertLessEqual(max(map(len, wide)), 160)
        self.assertGreater(max(map(len, wide)), 80)  # laid out for the width, not left at 80

        terminal.resize(60, 20)  # and smaller than the text: pages again, from the top shown
        narrow = help_lines(60)
        self.assertTrue(terminal.wait_until(lambda: terminal.lines() == narrow[:19] + ['Enter for more']),
                        terminal.lines())
        terminal.type('\x03')
        self.assertEqual(terminal.process.wait(timeout=10), 0)

    def test_a_help_that_fits_is_shown_whole_and_ends_at_once_when_run_by_hand(self):
        terminal = self.terminal(100, 50, wait_to_close=False)
        whole = help_lines(100)
        self.assertEqual(terminal.process.wait(timeout=10), 0)
        self.assertTrue(terminal.wait_until(lambda: terminal.shown() == whole), terminal.lines())

    def test_the_screenshot_shows_the_help_as_it_is(self):
        terminal = self.terminal(80, 24)
        self.assertTrue(terminal.wait_until(lambda: terminal.lines()[-1] == 'Enter for more'), terminal.lines())
        with open(os.environ['HELP_PAGE'], encoding='utf-8') as page:
            self.assertEqual(page.read().splitlines(), terminal.lines(),
                             'the help changed: take its screenshots again with scripts/help-screenshots')

    def test_ctrl_c_ends_the_paging(self):
        terminal = self.terminal(80, 24)
        self.assertTrue(terminal.wait_until(lambda: terminal.lines()[-1] == 'Enter for more'), terminal.lines())
        terminal.type('\x03')
        self.assertEqual(terminal.process.wait(timeout=10), 0)


def words_of(lines):
    return ' '.join(lines).split()


class MessagesInATerminal(unittest.TestCase):
    """What the sampler says, failures too, broken at blanks to the terminal's width at the moment it says
    it, and laid out again when the window changes size while it waits for Enter. Without any infrared
    device (umockdev's empty /sys/class/rc), so that the sample screen fails as it does on a newcomer's
    desktop."""

    SAID = {
        'the sample screen without a device': ['C2', '!100', '=2560', '+1500'],
        'a usage error': ['import', '--from', '0', 'tv.ir'],
        'a play of a file that is no sample': ['butt7.but', 'C2'],
    }

    def setUp(self):
        system = lircfake.FakeIrSystem()
        self.addCleanup(system.close)
        self.folder = lircfake.temporary_folder(self)
        with open(os.path.join(self.folder, 'butt7.but'), 'w', encoding='utf-8') as button:
            button.write('Power    the button that a recording will fill\n')
        self.environment = system.environment(XDG_CONFIG_HOME=lircfake.temporary_folder(self),
                                              XDG_RUNTIME_DIR=lircfake.temporary_folder(self),
                                              XDG_STATE_HOME=lircfake.temporary_folder(self))
        self.environment.pop('COLUMNS', None)

    def said_through_a_pipe(self, words):
        result = subprocess.run([PULSREC, *words], cwd=self.folder, env=self.environment, capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=20)
        return result.returncode, (result.stdout + result.stderr).splitlines()

    def terminal(self, columns, rows, words, **options):
        terminal = Terminal(columns, rows, *words, environment=self.environment, folder=self.folder, **options)
        self.addCleanup(terminal.close)
        return terminal

    def assert_laid_out_for(self, lines, columns, said):
        self.assertTrue(all(len(line) <= columns for line in lines), lines)
        self.assertEqual(words_of(lines), words_of(said))  # no word cut, none lost

    def test_each_message_fits_the_width_word_by_word(self):
        for columns in (60, 80, 212):
            for case, words in self.SAID.items():
                with self.subTest(columns=columns, case=case):
                    status, said = self.said_through_a_pipe(words)
                    self.assertGreater(max(map(len, said)), 60, 'too short a message to show its breaking')
                    terminal = self.terminal(columns, 50, words, wait_to_close=False)
                    self.assertEqual(terminal.process.wait(timeout=10), status)
                    terminal.read_to_the_end()
                    written = terminal.written.decode().split('\r\n')
                    self.assert_laid_out_for(written, columns, said)
                    self.assert_laid_out_for(terminal.shown(), columns, said)
                    if columns == 212:  # laid out for the width, not left at 80
                        self.assertGreater(max(map(len, written)), 80)

    def test_the_message_is_laid_out_again_while_the_window_waits_to_close(self):
        # As the pad's terminal does: opened at 80x24, maximized after the sampler has said its message.
        words = self.SAID['the sample screen without a device']
        status, said = self.said_through_a_pipe(words)
        terminal = self.terminal(80, 24, words)
        self.assertTrue(terminal.wait_until(lambda: terminal.shown()[-1:] == [CLOSING_PROMPT]), terminal.lines())
        self.assert_laid_out_for(terminal.shown()[:-2], 80, said)

        for columns, rows in ((212, 50), (60, 30)):
            terminal.resize(columns, rows)
            self.assertTrue(terminal.wait_until(
                lambda: terminal.shown()[-1:] == [CLOSING_PROMPT] and words_of(terminal.shown()[:-2]) == words_of(said)
                and max(map(len, terminal.shown())) > (80 if columns > 80 else 0)), terminal.lines())
            self.assert_laid_out_for(terminal.shown()[:-2], columns, said)
            self.assertEqual(terminal.shown()[-2], '')

        terminal.type('\n')
        self.assertEqual(terminal.process.wait(timeout=10), status)

    def test_ctrl_c_closes_the_window_that_waits(self):
        terminal = self.terminal(80, 24, self.SAID['a usage error'])
        self.assertTrue(terminal.wait_until(lambda: terminal.shown()[-1:] == [CLOSING_PROMPT]), terminal.lines())
        terminal.type('\x03')
        self.assertEqual(terminal.process.wait(timeout=10), 64)


if __name__ == '__main__':
    unittest.main()
