"""What the sampler says to a person who types its command words: usage errors, --help, describe of
several files and import a second time, as the program itself, through pipes.

Run by CTest, which names the program in PULSREC.
"""

import os
import subprocess
import tempfile
import unittest

PULSREC = os.environ['PULSREC']
NAME = os.path.basename(PULSREC)
FLIPPER = ('Filetype: IR signals file\nVersion: 1\n'
           '#\nname: Power\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n'
           '#\nname: Mute\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 09 00 00 00\n')


class Words(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.environment = dict(os.environ, COLUMNS='80', XDG_CONFIG_HOME=self.folder)
        self.environment.pop('QUORVANE_WAIT_FOR_ENTER', None)

    def run_sampler(self, *words):
        return subprocess.run([PULSREC, *words], cwd=self.folder, env=self.environment, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=20)

    def write(self, name, content):
        with open(os.path.join(self.folder, name), 'w', encoding='utf-8') as file:
            file.write(content)

    def test_a_usage_error_shows_its_one_form_and_points_to_help(self):
        for words, form in ((['butt7.but', 'zz'], 'quorvane-sampler FILE PORT '),
                            (['C2', '!100', '=2560', '+x'], 'quorvane-sampler PORT !s =n +w '),
                            (['import', '--from', '0', 'tv.ir'], 'quorvane-sampler import [--from N] [--replace] '),
                            (['describe'], 'quorvane-sampler describe FILE... ')):
            with self.subTest(words=words):
                result = self.run_sampler(*words)
                self.assertEqual(result.returncode, 64)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 3, result.stderr)
                self.assertTrue(lines[0].startswith(NAME + ': '), lines[0])
                self.assertTrue(lines[1].startswith('usage: ' + form), lines[1])
                self.assertEqual(lines[2], 'quorvane-sampler --help shows every form and what its words mean.')
                self.assertEqual(result.stdout, '')

    def test_help_is_the_same_as_the_question_mark(self):
        asked = self.run_sampler('?')
        self.assertEqual(asked.returncode, 0)
        for word in ('--help', '-h'):
            with self.subTest(word=word):
                result = self.run_sampler(word)
                self.assertEqual((result.returncode, result.stdout), (0, asked.stdout))
        self.assertIn('import --list [--signals N-M,...] FILE...', asked.stdout)

    def test_describe_takes_several_files_and_names_each_it_cannot(self):
        self.write('butt1.but', 'Power    the power key\nscancode nec:0x408\n')
        self.write('butt2.but', 'Mute     the mute key\nscancode nec:0x409\n')
        both = self.run_sampler('describe', 'butt1.but', 'butt2.but')
        self.assertEqual(both.returncode, 0, both.stderr)
        self.assertEqual(both.stdout, self.run_sampler('describe', 'butt1.but').stdout
                         + self.run_sampler('describe', 'butt2.but').stdout)

        result = self.run_sampler('describe', 'butt1.but', 'butt9.but', 'butt2.but')
        self.assertEqual(result.returncode, 65)
        self.assertEqual(result.stdout, both.stdout)
        self.assertIn('butt9.but', result.stderr)
        self.assertIn('1 file was not described', result.stderr)

    def test_importing_a_file_again_fills_no_second_button(self):
        self.write('tv.ir', FLIPPER)
        self.assertEqual(self.run_sampler('import', 'tv.ir').returncode, 0)
        again = self.run_sampler('import', 'tv.ir')
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, 'None of the 2 signals imported.\n')
        self.assertIn('buttons 1-2 already hold 2 of these signals', again.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.folder, 'butt3.but')))

        forced = self.run_sampler('import', '--again', 'tv.ir')
        self.assertEqual(forced.returncode, 0, forced.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.folder, 'butt4.but')))

    def test_a_listing_of_nothing_importable_fails(self):
        self.write('tv.ir', FLIPPER.replace('protocol: NEC', 'protocol: Nope'))
        result = self.run_sampler('import', '--list', 'tv.ir')
        self.assertEqual(result.returncode, 65)
        self.assertIn('None of the 2 signals can be imported.', result.stdout)


if __name__ == '__main__':
    unittest.main()
