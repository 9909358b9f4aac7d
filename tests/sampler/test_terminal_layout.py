"""The help as a user sees it in a terminal: the sampler runs in a pseudo-terminal of its own, as its
controlling terminal, and python3-pyte reads the screen it draws. The window is resized as a terminal
emulator resizes it (TIOCSWINSZ, and the kernel's SIGWINCH).

Run by CTest, which names the program in PULSREC and the text of the help's screenshot in HELP_PAGE.
"""

import fcntl
import os
import pty
import select
import struct
import subprocess
import termios
import time
import unittest

import pyte

PULSREC = os.environ['PULSREC']


def help_lines(columns):
    """The help as the sampler lays it out for a width, read through a pipe (COLUMNS gives the width)."""
    environment = dict(os.environ, COLUMNS=str(columns))
    environment.pop('QUORVANE_WAIT_FOR_ENTER', None)
    result = subprocess.run([PULSREC, '?'], env=environment, capture_output=True, text=True, check=True,
                            stdin=subprocess.DEVNULL)
    return result.stdout.splitlines()


class Terminal:
    """A pseudo-terminal with the sampler in it, and the screen that pyte keeps of what it draws."""

    def __init__(self, columns, rows, *words, wait_to_close=True):
        self.controller, shown = pty.openpty()
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.resize(columns, rows, signal_it=False)
        environment = dict(os.environ, TERM='xterm')
        environment.pop('COLUMNS', None)
        environment.pop('QUORVANE_WAIT_FOR_ENTER', None)
        if wait_to_close:
            environment['QUORVANE_WAIT_FOR_ENTER'] = '1'

        def take_the_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([PULSREC, *words], stdin=shown, stdout=shown, stderr=shown,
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
                    self.stream.feed(os.read(self.controller, 65536))
                except OSError:  # the program ended and closed the terminal
                    return what()
        return what()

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


if __name__ == '__main__':
    unittest.main()
