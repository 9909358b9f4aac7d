"""scripts/mutate: the faults its operators find on lines of C++, and the script itself run on a small
project of its own, where a fault on a line that a test reaches is caught by that test, one on a line
that no test reaches survives, and one that breaks the build did not compile.

Run by CTest, which names the source folder in SOURCES.
"""

import importlib.machinery
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCES = os.environ['SOURCES']
SCRIPT = os.path.join(SOURCES, 'scripts', 'mutate')


def load_script():
    loader = importlib.machinery.SourceFileLoader('mutate', SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader('mutate', loader))
    loader.exec_module(module)
    return module


class OperatorsTest(unittest.TestCase):
    def test_faults_found_in_a_file(self):
        mutate = load_script()
        # what the file shows, the file, every fault in it as (line, change, the line after, stripped)
        rows = [
            ('a comparison whose if returns', '''\
                int f(int a, int b)
                {
                    if (a < b)
                        return 1;
                    return 2;
                }''',
             {(3, "'<' -> '>='", 'if (a >= b)'), (3, "'<' -> '<='", 'if (a <= b)'),
              (3, 'condition -> true', 'if (true)'), (3, 'early return removed', 'if (false)'),
              (4, "'1' -> '0'", 'return 0;'), (5, "'2' -> '3'", 'return 3;')}),
            ('strings, characters and comments are left alone', '''\
                std::string g()
                {
                    return "a < b" + std::string(1, '<'); // if (a < b) x = 0;
                    /* a == 1;
                       b = 2; */
                }''',
             {(3, "'1' -> '0'", '''return "a < b" + std::string(0, '<'); // if (a < b) x = 0;''')}),
            ('templates, shifts, arrows and references are no comparisons', '''\
                void h(std::vector<int> &&v, Node *n)
                {
                    n->value = v[0] << 2 >> 1;
                }''',
             {(3, "'0' -> '1'", 'n->value = v[1] << 2 >> 1;'), (3, "'2' -> '3'", 'n->value = v[0] << 3 >> 1;'),
              (3, "'1' -> '0'", 'n->value = v[0] << 2 >> 0;'), (3, 'statement removed', ';')}),
            ('preprocessor lines, static_assert, digit separators, pure virtual functions', '''\
                #include <vector>
                #define LIMIT 10
                static_assert(sizeof(int) == 4,
                              "an int of 4 bytes");
                constexpr unsigned mask = 0xFF, big = 100'000;
                struct S {
                    virtual int size() const = 0;
                };''',
             {(5, "'0xFF' -> '0x100'", "constexpr unsigned mask = 0x100, big = 100'000;")}),
            ('statements, and a return inside a block', '''\
                int k(int a)
                {
                    int total = 0;
                    total += a;
                    ++total;
                    if (a > 2) {
                        return total;
                    }
                    call(total);
                    return 0;
                }''',
             {(3, "'0' -> '1'", 'int total = 1;'), (4, 'statement removed', ';'), (5, 'statement removed', ';'),
              (6, "'>' -> '<='", 'if (a <= 2) {'), (6, "'>' -> '>='", 'if (a >= 2) {'),
              (6, "'2' -> '3'", 'if (a > 3) {'), (6, 'condition -> true', 'if (true) {'),
              (6, 'early return removed', 'if (false) {'), (7, 'early return removed', ''),
              (9, 'statement removed', ';'), (10, "'0' -> '1'", 'return 1;')}),
            ('a condition that declares a name is not forced', '''\
                int d()
                {
                    if (auto *x = f())
                        return *x;
                    return 0;
                }''',
             {(5, "'0' -> '1'", 'return 1;')}),
            ('the bodies of an if and its else are statements', '''\
                void e(int a)
                {
                    if (a)
                        a = 1;
                    else
                        a = 2;
                }''',
             {(3, 'condition -> true', 'if (true)'), (3, 'condition -> false', 'if (false)'),
              (4, "'1' -> '0'", 'a = 0;'), (4, 'statement removed', ';'),
              (6, "'2' -> '3'", 'a = 3;'), (6, 'statement removed', ';')}),
            ('a case that returns falls through; the last return stays', '''\
                const char *name(int kind)
                {
                    switch (kind) {
                    case 0:
                        return "zero";
                    default:
                        return "other";
                    }
                }''',
             {(4, "'0' -> '1'", 'case 1:'), (5, 'early return removed', '')}),
            ('a condition over two lines is not forced', '''\
                bool m(int a, int b)
                {
                    if (a == 1
                        || b == 1)
                        return true;
                    return false;
                }''',
             {(3, "'==' -> '!='", 'if (a != 1'), (3, "'1' -> '0'", 'if (a == 0'),
              (4, "'||' -> '&&'", '&& b == 1)'), (4, "'==' -> '!='", '|| b != 1)'), (4, "'1' -> '0'", '|| b == 0)')}),
        ]
        for what, text, expected in rows:
            with self.subTest(what):
                faults = mutate.faults_in('x.cpp', textwrap.dedent(text) + '\n')
                self.assertEqual({(fault.line, fault.change, fault.after.strip()) for fault in faults}, expected)


    def test_faults_found_in_the_protocol_table(self):
        mutate = load_script()
        text = textwrap.dedent('''\
            #define TIMING "{38.4k,564}<1,-1|1,-3>"
            constexpr ProtocolRow rows[]{
                {.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:0..255=7]", .pairSlack = 54, .tolerance = 0.2},
            };
            constexpr std::array forms{ForeignForm{"flipper", "NEC", "D=address:8,F=command"}};
            ''')
        faults = {(fault.line, fault.change, fault.after.strip())
                  for fault in mutate.faults_in('sampler/protocols/table.cpp', text)}
        # the kinds of fault, each with one of its changes: a unit, a duration, a width, a range's ends, a
        # default, a slack, a tolerance and a field map; a name's digits stay
        for expected in [
            (1, '"38.4k" -> "38.3k"', '#define TIMING "{38.3k,564}<1,-1|1,-3>"'),
            (1, '"564" -> "565"', '#define TIMING "{38.4k,565}<1,-1|1,-3>"'),
            (3, '"^108m" -> "^107m"',
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^107m)*[D:0..255=7]", .pairSlack = 54, .tolerance = 0.2},'),
            (3, '"D:8" -> "D:9"',
             '{.name = "nec1", .irp = TIMING "(16,-8,D:9,^108m)*[D:0..255=7]", .pairSlack = 54, .tolerance = 0.2},'),
            (3, '"D:0..255=7" -> "D:1..255=7"',
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:1..255=7]", .pairSlack = 54, .tolerance = 0.2},'),
            (3, '"D:0..255=7" -> "D:0..256=7"',
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:0..256=7]", .pairSlack = 54, .tolerance = 0.2},'),
            (3, '"D:0..255=7" -> "D:0..255=6"',
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:0..255=6]", .pairSlack = 54, .tolerance = 0.2},'),
            (3, "'54' -> '53'",
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:0..255=7]", .pairSlack = 53, .tolerance = 0.2},'),
            (3, "'0.2' -> '0.1'",
             '{.name = "nec1", .irp = TIMING "(16,-8,D:8,^108m)*[D:0..255=7]", .pairSlack = 54, .tolerance = 0.1},'),
            (5, '"D=address:8" <-> "F=command"',
             'constexpr std::array forms{ForeignForm{"flipper", "NEC", "D=command,F=address:8"}};'),
        ]:
            with self.subTest(expected[1]):
                self.assertIn(expected, faults)
        self.assertFalse([fault for fault in faults if 'nec2' in fault[2] or 'nec0' in fault[2]])
        self.assertNotIn(0, {fault[0] for fault in faults})
        # outside the table, strings and decimals are left alone, and a constant only goes up
        self.assertEqual([fault.change for fault in mutate.faults_in('sampler/base/x.cpp', text)], ["'54' -> '55'"])

    def test_a_plan_draws_files_in_proportion_to_their_lines(self):
        mutate = load_script()
        faults = {name: [mutate.Fault(name, line, 'c', '', '') for line in range(1, lines + 1)]
                  for name, lines in (('small.cpp', 100), ('large.cpp', 900))}
        chosen = mutate.plan(faults, 200, 7, {'small.cpp': 100, 'large.cpp': 900})
        large = sum(fault.path == 'large.cpp' for fault in chosen)
        self.assertEqual(len(chosen), 200)
        self.assertTrue(160 <= large <= 195, large)
        self.assertEqual(mutate.plan(faults, 200, 7, {'small.cpp': 100, 'large.cpp': 900}), chosen)
        self.assertEqual(len(mutate.plan(faults, 5000, 7, {'small.cpp': 100, 'large.cpp': 900})), 1000)


# A library with a function that a test reaches, one that no test reaches, and a switch whose cases
# cannot take the same value; two tests.
PROJECT = {
    'CMakeLists.txt': '''\
        cmake_minimum_required(VERSION 3.25)
        project(tiny LANGUAGES CXX)
        enable_testing()
        add_library(sampler STATIC sampler/base/digits.cpp)
        target_include_directories(sampler PUBLIC sampler/base)
        function(quorvane_test unit)
          add_executable(tst_${unit} tst_${unit}.cpp)
          target_link_libraries(tst_${unit} PRIVATE ${ARGN})
          add_test(NAME ${unit} COMMAND tst_${unit})
        endfunction()
        add_subdirectory(tests/sampler)
        ''',
    'tests/sampler/CMakeLists.txt': '''\
        quorvane_test(digits sampler)
        quorvane_test(total sampler)
        ''',
    'sampler/base/digits.h': '''\
        #pragma once
        bool isDigit(int value);
        int total(const int *values, int count);
        int tripled(int value);
        int kind(int value);
        ''',
    'sampler/base/digits.cpp': '''\
        #include "digits.h"

        bool isDigit(int value)
        {
            return value >= 0 && value < 10;
        }

        int total(const int *values, int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += values[i];
            return sum;
        }

        // No test calls these two.
        int tripled(int value)
        {
            return value * 3 + 1;
        }

        int kind(int value)
        {
            switch (value) {
            case 0:
                return 7;
            case 1:
                return 8;
            }
            return 0;
        }
        ''',
    'tests/sampler/tst_digits.cpp': '''\
        #include "digits.h"

        int main()
        {
            return !isDigit(-1) && isDigit(0) && isDigit(9) && !isDigit(10) ? 0 : 1;
        }
        ''',
    'tests/sampler/tst_total.cpp': '''\
        #include "digits.h"

        int main()
        {
            const int values[] = {2, 3, 4};
            return total(values, 3) == 9 ? 0 : 1;
        }
        ''',
}
LIBRARY = 'sampler/base/digits.cpp'


class ScriptTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='test-mutate-')
        cls.tree = os.path.join(cls.folder, 'tree')
        cls.work = os.path.join(cls.folder, 'work')
        for name, text in PROJECT.items():
            cls.write(name, textwrap.dedent(text))
        os.makedirs(os.path.join(cls.tree, 'scripts'))
        shutil.copy(SCRIPT, os.path.join(cls.tree, 'scripts', 'mutate'))
        subprocess.run(['git', 'init', '-q', cls.tree], check=True)
        subprocess.run(['git', '-C', cls.tree, 'add', '-A'], check=True)
        subprocess.run(['git', '-C', cls.tree, '-c', 'user.name=test', '-c', 'user.email=test@example.invalid',
                        'commit', '-q', '-m', 'The project'], check=True)
        cls.run_result = cls.run_script(
            *(f'{LIBRARY}:{cls.line_of(text)}' for text in ScriptTest.LINES), '--faults', '100',
            '--equivalent', f'{LIBRARY}:{cls.line_of("return value * 3 + 1;")}')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def write(cls, name, text):
        os.makedirs(os.path.dirname(os.path.join(cls.tree, name)), exist_ok=True)
        with open(os.path.join(cls.tree, name), 'w', encoding='utf-8') as file:
            file.write(text)

    @classmethod
    def line_of(cls, text):
        lines = textwrap.dedent(PROJECT[LIBRARY]).split('\n')
        return next(number for number, line in enumerate(lines, 1) if line.strip() == text)

    @classmethod
    def run_script(cls, *arguments, work=None):
        return subprocess.run([sys.executable, os.path.join(cls.tree, 'scripts', 'mutate'), '--jobs', '2',
                               '--workdir', work or cls.work, *arguments],
                              cwd=cls.tree, capture_output=True, text=True, timeout=300)

    # the line, the changes planted in it, and their outcome
    LINES = {
        'return value >= 0 && value < 10;':
            ({"'>=' -> '<'", "'>=' -> '>'", "'&&' -> '||'", "'0' -> '1'", "'<' -> '>='", "'<' -> '<='",
              "'10' -> '11'"}, 'caught by digits'),
        'sum += values[i];': ({'statement removed'}, 'caught by total'),
        'return value * 3 + 1;': ({"'3' -> '4'", "'1' -> '0'"}, 'SURVIVED (judged equivalent)'),
        'return 7;': ({"'7' -> '8'", 'early return removed'}, 'SURVIVED'),
        'case 0:': ({"'0' -> '1'"}, 'did not compile'),
    }

    def test_each_fault_is_caught_survives_or_does_not_compile(self):
        result = self.run_result
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        rows = {}
        for found in re.finditer(r'^(\S+):(\d+)  (.+?)  +(caught by .+|SURVIVED.*|did not compile)$', result.stdout,
                                 re.MULTILINE):
            rows.setdefault(int(found.group(2)), {})[found.group(3).strip()] = found.group(4)
        for text, (changes, outcome) in self.LINES.items():
            with self.subTest(text):
                planted = rows.get(self.line_of(text), {})
                self.assertEqual(set(planted), changes, result.stdout)
                self.assertEqual(set(planted.values()), {outcome}, result.stdout)

    def test_the_share_leaves_out_what_did_not_compile_and_what_was_judged_equivalent(self):
        output = self.run_result.stdout
        self.assertIn('Caught 8 of 10 (80%); 1 did not compile, 2 judged equivalent.', output)
        self.assertRegex(output, r'\n  base +8 of 10 \(80%\)\n')
        self.assertIn('Survivors, to judge', output)
        self.assertIn('    - return 7;\n    + return 8;', output)
        self.assertNotIn('+ return value * 4 + 1;', output)

    def test_a_test_that_fails_without_a_fault_stops_the_run(self):
        test = 'tests/sampler/tst_total.cpp'
        self.addCleanup(self.write, test, textwrap.dedent(PROJECT[test]))
        self.write(test, textwrap.dedent(PROJECT[test]).replace('== 9', '== 10'))
        result = self.run_script(LIBRARY)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('Without any fault, these tests fail: total.', result.stdout)
        self.assertNotRegex(result.stdout, r'caught by|SURVIVED')

    def test_a_sigterm_stops_the_run_with_the_fault_taken_out(self):
        script = subprocess.Popen([sys.executable, os.path.join(self.tree, 'scripts', 'mutate'), '--jobs', '2',
                                   '--workdir', self.work, LIBRARY, '--faults', '100'],
                                  cwd=self.tree, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        for line in script.stdout:
            if line.startswith('They pass.'):
                break
        script.terminate()
        output, _ = script.communicate(timeout=120)
        self.assertEqual(script.returncode, 130, output)
        self.assertIn('Stopped; the copy holds no fault.', output)
        with open(os.path.join(self.work, LIBRARY), encoding='utf-8') as copied:
            self.assertEqual(copied.read(), textwrap.dedent(PROJECT[LIBRARY]))

    def test_usage_errors_stop_before_any_build(self):
        # arguments, what the error says
        rows = [
            (['--faults', '0'], '--faults and --jobs take a number above 0'),
            ([f'{LIBRARY}:2'], 'no fault can be planted in sampler/base/digits.cpp'),
            (['CMakeLists.txt'], 'not a .cpp or .h file'),
            ([LIBRARY, '--since', 'HEAD'], 'name files or --since, not both'),
        ]
        for arguments, error in rows:
            with self.subTest(arguments):
                result = self.run_script(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(error, result.stderr)

    def test_a_list_plants_nothing(self):
        work = os.path.join(self.folder, 'not made')
        result = self.run_script(f'{LIBRARY}:{self.line_of("sum += values[i];")}', '--list', work=work)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.split('\n')[:-1],
                         [f'{LIBRARY}:{self.line_of("sum += values[i];")}  statement removed  ;'])
        self.assertFalse(os.path.exists(work))

    def test_since_takes_the_files_changed_or_new(self):
        new = 'sampler/base/more.cpp'
        self.addCleanup(os.remove, os.path.join(self.tree, new))
        self.write(new, 'int more(int value)\n{\n    return value + 2;\n}\n')
        result = self.run_script('--since', 'HEAD', '--list')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.split('\n')[:-1], [f'{new}:3  \'2\' -> \'3\'  return value + 3;'])


if __name__ == '__main__':
    unittest.main()
