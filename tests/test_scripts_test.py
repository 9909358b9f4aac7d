"""scripts/test with its builds and ctest replaced by stand-ins: both builds run whatever fails in the
first, the total counts every test run, and a failure anywhere makes the exit status non-zero.

Run by CTest, which names the source folder in SOURCES.
"""

import os
import shutil
import stat
import subprocess
import tempfile
import textwrap
import unittest

SOURCES = os.environ['SOURCES']


def write_program(path, text):
    with open(path, 'w', encoding='utf-8') as program:
        program.write('#!/bin/sh\n' + textwrap.dedent(text))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class ScriptsTest(unittest.TestCase):
    def run_script(self, build_status, failures):
        """`failures`: how many tests fail in build/, build-sanitize/ and its fuzzers, of 2, 3 and 1."""
        with tempfile.TemporaryDirectory() as tree:
            scripts = os.path.join(tree, 'scripts')
            stand_ins = os.path.join(tree, 'bin')
            os.makedirs(scripts)
            os.makedirs(stand_ins)
            shutil.copy(os.path.join(SOURCES, 'scripts', 'test'), scripts)
            write_program(os.path.join(scripts, 'deps'), 'exit 0\n')
            write_program(os.path.join(scripts, 'build'), f'exit {build_status}\n')
            write_program(os.path.join(stand_ins, 'cmake'), 'exit 0\n')
            log = os.path.join(tree, 'ctest.log')
            build, sanitize, fuzz = failures
            write_program(os.path.join(stand_ins, 'ctest'), f'''\
                echo "$*" >> '{log}'
                case "$*" in
                  *"build-sanitize --label-regex fuzz"*) failed={fuzz} total=1 ;;
                  *build-sanitize*) failed={sanitize} total=3 ;;
                  *) failed={build} total=2 ;;
                esac
                echo "$(( (total - failed) * 100 / total ))% tests passed, $failed tests failed out of $total"
                [ "$failed" -eq 0 ] || exit 8
                ''')
            environment = dict(os.environ, PATH=stand_ins + os.pathsep + os.environ['PATH'])
            result = subprocess.run(['bash', os.path.join(scripts, 'test')], env=environment, capture_output=True,
                                    text=True, timeout=60)
            with open(log, encoding='utf-8') as runs:
                return result, [line.split('--test-dir ')[1].split()[0] for line in runs]

    def test_both_builds_run_and_the_total_counts_them(self):
        # build status, failures per run, the total line, the test folders run, whether the exit is 0
        rows = [
            ('all pass', 0, (0, 0, 0), 'Total: 6 passed, 0 failed', ['build', 'build-sanitize', 'build-sanitize'],
             True),
            ('a test fails in the first', 0, (1, 0, 0), 'Total: 5 passed, 1 failed',
             ['build', 'build-sanitize', 'build-sanitize'], False),
            ('a fuzzer fails', 0, (0, 0, 1), 'Total: 5 passed, 1 failed',
             ['build', 'build-sanitize', 'build-sanitize'], False),
            ('the first build fails', 1, (0, 0, 0), 'Total: 4 passed, 0 failed; the build failed in build/',
             ['build-sanitize', 'build-sanitize'], False),
        ]
        for name, build_status, failures, total, folders, passes in rows:
            with self.subTest(name):
                result, runs = self.run_script(build_status, failures)
                self.assertEqual(result.stdout.strip().splitlines()[-1], total, result.stdout + result.stderr)
                self.assertEqual(runs, folders)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)


if __name__ == '__main__':
    unittest.main()
