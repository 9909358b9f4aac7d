"""The sampler's command lines as README, the docs and the manual page give them to be typed: run in an
interactive bash, with a history and a one-letter file name at hand, each must reach the program as the
words it shows.

Run by CTest, which names the source folder in SOURCES.
"""

import glob
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCES = os.environ['SOURCES']


def typed_examples():
    readme_lines = []
    for page in ['README.md'] + sorted(glob.glob(os.path.join(SOURCES, 'docs', '*.md'))):
        with open(os.path.join(SOURCES, page), encoding='utf-8') as text:
            readme_lines += re.findall(r'`(quorvane-sampler [^`]*)`', text.read())
    with open(os.path.join(SOURCES, 'sampler', 'quorvane-sampler.1'), encoding='utf-8') as manual:
        text = manual.read()
    examples = text[text.index('.SH EXAMPLES'):text.index('.SH NOTES')]
    manual_lines = [line for line in examples.splitlines() if line.startswith('quorvane-sampler ')]
    return readme_lines + manual_lines


class ShellExamples(unittest.TestCase):
    def test_every_typed_example_reaches_the_program_as_shown(self):
        examples = typed_examples()
        self.assertGreaterEqual(len(examples), 4)
        with tempfile.TemporaryDirectory() as folder:
            # A stand-in that prints the words it was given, one a line.
            program = os.path.join(folder, 'quorvane-sampler')
            with open(program, 'w') as standin:
                standin.write('#!%s\nimport sys\nprint("\\n".join(sys.argv[1:]))\n' % sys.executable)
            os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
            history = os.path.join(folder, 'history')
            with open(history, 'w') as events:
                events.write(''.join('echo event %d\n' % number for number in range(1, 200)))
            open(os.path.join(folder, 'x'), 'w').close()
            environment = dict(os.environ, PATH=folder + os.pathsep + os.environ['PATH'], HISTFILE=history,
                               HOME=folder)
            for example in examples:
                with self.subTest(example):
                    shown = [word.strip("'") for word in example.split()[1:]]
                    # Typed, not given with -c: bash expands history only in lines it reads as typed.
                    result = subprocess.run(['bash', '--norc', '-i'], input='history -r\n' + example + '\n',
                                            cwd=folder, env=environment, capture_output=True, text=True,
                                            timeout=20)
                    self.assertNotIn('event not found', result.stderr)
                    self.assertEqual(result.stdout.split('\n')[:-1], shown, result.stderr)


if __name__ == '__main__':
    unittest.main()
