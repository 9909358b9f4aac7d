"""The sampler's plot as a viewer shows it: the SVG read by Python's XML parser, drawn by librsvg's
rsvg-convert to PNG, and the blocks found among the pixels where the signal's pulses put them.

Run by CTest, which names the program in PULSREC and the renderer in RSVG_CONVERT.
"""

import os
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

PULSREC = os.environ['PULSREC']
RSVG_CONVERT = os.environ['RSVG_CONVERT']
SVG = '{http://www.w3.org/2000/svg}'

PULSE = (0x1f, 0x5f, 0xbf)
FRAME = (0xd9, 0xef, 0xd5)
REPEAT = (0xfb, 0xef, 0xc4)
GLITCH = (0xf4, 0xc2, 0xc6)
PARTS = ((0xe6, 0xe0, 0xf5), (0xd3, 0xe4, 0xf5))
PARTS_BELOW_FRAMES = 22


def nec_frame(address, command):
    frame = [9000, 4500]
    for byte in (address, address ^ 0xff, command, command ^ 0xff):
        for bit in range(8):
            frame += [560, 1690 if byte >> bit & 1 else 560]
    return frame + [560]


def air_conditioner():
    """Three frames of 140 bits, about half a second."""
    signal = []
    for frame in range(3):
        if frame:
            signal.append(20000)
        signal += [3500, 1750]
        for bit in range(140):
            signal += [430, 1300 if bit % 3 == 0 else 430]
        signal.append(430)
    return signal


def rc5_frame():
    """RC-5 address 30, command 16, toggle 0: start bits 1 1, toggle 0, 11110, 010000; 889 us half bits."""
    levels = ''
    for bit in '11' + '0' + '11110' + '010000':
        levels += '10' if bit == '0' else '01'
    levels = levels.lstrip('0').rstrip('0')  # a space before the first pulse and after the last is silence
    durations, run = [], 0
    for i, level in enumerate(levels):
        run += 889
        if i + 1 == len(levels) or levels[i + 1] != level:
            durations.append(run)
            run = 0
    return durations


def raw_line(durations):
    return ' '.join(('-' if i % 2 else '+') + str(value) for i, value in enumerate(durations)) + '\n'


NEC_PRESS = nec_frame(0x04, 0x08) + [40000, 9000, 2250, 560]


def read_png(path):
    """The PNG's pixels as rows of (r, g, b) over white: 8-bit RGB or RGBA, not interlaced."""
    with open(path, 'rb') as png:
        data = png.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, compressed = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b'IDAT':
            compressed += body
        at += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xff
            elif kind == 2:
                line[i] = (line[i] + b) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xff
        previous = line
        pixels = []
        for x in range(width):
            r, g, b_ = line[x * channels:x * channels + 3]
            alpha = line[x * channels + 3] if channels == 4 else 255
            pixels.append(tuple((v * alpha + 255 * (255 - alpha)) // 255 for v in (r, g, b_)))
        rows.append(pixels)
    return rows


def near(pixel, colour, within=40):
    return all(abs(p - c) <= within for p, c in zip(pixel, colour))


def runs(row, colour, within=40):
    """[start, end) of each run of the colour along a row of pixels."""
    found, start = [], None
    for x, pixel in enumerate(row + [None]):
        inside = pixel is not None and near(pixel, colour, within)
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            found.append((start, x))
            start = None
    return found


def bands(pixels, colour, inset=None):
    """A line of each stretch of lines that hold the colour, top to bottom: the middle one, or the one
    `inset` lines below the top, above a label's text."""
    lines = [y for y, row in enumerate(pixels) if any(near(p, colour, 10) for p in row)]
    found, first = [], None
    for i, y in enumerate(lines):
        if first is None:
            first = y
        if i + 1 == len(lines) or lines[i + 1] != y + 1:
            found.append((first + y) // 2 if inset is None else first + inset)
            first = None
    return found


class Plot(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.folder.name, name), 'w', encoding='utf-8') as file:
            file.write(text)

    def plot(self, *files):
        environment = dict(os.environ)
        environment.pop('QUORVANE_NOTIFY', None)
        return subprocess.run([PULSREC, 'plot', *files], cwd=self.folder.name, env=environment,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=60)

    def rendered(self, svg):
        svg_path = os.path.join(self.folder.name, 'plot.svg')
        png_path = os.path.join(self.folder.name, 'plot.png')
        with open(svg_path, 'wb') as file:
            file.write(svg)
        subprocess.run([RSVG_CONVERT, '--background-color', 'white', '-o', png_path, svg_path], check=True,
                       timeout=60)
        return read_png(png_path)

    @staticmethod
    def scale(root):
        """The first axis's left end, pixels per millisecond and the row's length, as the picture says them."""
        axis = next(line for line in root.iter(SVG + 'line') if line.get('class') == 'axis')
        x1, x2 = float(axis.get('x1')), float(axis.get('x2'))
        row_ms = next(float(text.text) for text in root.iter(SVG + 'text')
                      if text.get('x') and abs(float(text.get('x')) - x2) < 0.5 and text.text.isdigit())
        return x1, (x2 - x1) / row_ms, row_ms

    @staticmethod
    def expected_blocks(durations, row_ms):
        """Each row's pulses as [start, end) in milliseconds from the row's start."""
        rows, at = {}, 0.0
        for i, value in enumerate(durations):
            begin, end = at / 1000, (at + value) / 1000
            at += value
            if i % 2:
                continue
            while begin < end - 1e-9:
                row = int(begin // row_ms)
                part_end = min(end, (row + 1) * row_ms)
                rows.setdefault(row, []).append((begin - row * row_ms, part_end - row * row_ms))
                begin = part_end
        return [rows[row] for row in sorted(rows)]

    def assertBlocksWhereThePulsesAre(self, pixels, lines, durations, origin, px_per_ms, row_ms):
        # A pulse's end cut off by the fold may be too narrow to tell from the edge's shading.
        expected = [[(begin, end) for begin, end in blocks if (end - begin) * px_per_ms >= 1.5]
                    for blocks in self.expected_blocks(durations, row_ms)]
        self.assertEqual(len(lines), len(expected), 'rows of blocks')
        for y, blocks in zip(lines, expected):
            found = runs(pixels[y], PULSE)
            self.assertEqual(len(found), len(blocks), f'blocks at y {y}: {found}')
            for (start, end), (begin_ms, end_ms) in zip(found, blocks):
                self.assertAlmostEqual(start, origin + begin_ms * px_per_ms, delta=1.5)
                self.assertAlmostEqual(end, origin + end_ms * px_per_ms, delta=1.5)

    def assertFieldsInsideTheirFrame(self, pixels):
        """The bands of a frame's fields, together, span no more than the frame's band above them."""
        for y in bands(pixels, FRAME, inset=2):
            [(frame_start, frame_end)] = runs(pixels[y], FRAME, 10)
            fields = [run for colour in PARTS for run in runs(pixels[y + PARTS_BELOW_FRAMES], colour, 10)]
            self.assertTrue(fields, f'no fields beneath the frame at y {y}')
            self.assertGreaterEqual(min(start for start, _ in fields), frame_start - 1.5)
            self.assertLessEqual(max(end for _, end in fields), frame_end + 1.5)

    def test_blocks_fall_where_the_pulses_are_and_labels_name_the_parts(self):
        rows = [
            # name, button file, its durations, row length in ms, labels, labels that must not be there
            ('nec press with a repeat code', 'Power    the television\n' + raw_line(NEC_PRESS), NEC_PRESS, 120,
             {'Power', 'the television', 'butt1.but', 'NEC1 D=4 F=8', 'repeat', 'header', 'D=4', '~D', 'F=8', '~F',
              'trailer', 'the named parameter\'s bits, sent inverted'},
             {'glitch', 'passed over'}),
            # RC-5's last bit, a 0, ends with a space in the silence behind the frame: its band stops at the
            # frame's last pulse.
            ('rc5 frame', 'Vol+     rc5\nscancode rc5:0x1e10\n', rc5_frame(), 25,
             {'Vol+', 'RC5 D=30 F=16', 'D=30', 'F=16', 'T=0', '~F'}, {'header', 'repeat'}),
            ('raw signal', 'Odd      raw\n+3000 -1000 +200 -2500 +700 -700 +1500\n',
             [3000, 1000, 200, 2500, 700, 700, 1500], 10, {'Odd', 'no known protocol'}, {'header', 'repeat'}),
            ('half a second', 'Cool     air conditioner\n' + raw_line(air_conditioner()), air_conditioner(), 120,
             {'Cool'}, {'header'}),
        ]
        for name, content, durations, row_ms, labels, absent in rows:
            with self.subTest(name):
                self.write('butt1.but', content)
                result = self.plot('butt1.but')
                self.assertEqual(result.returncode, 0, result.stderr)
                root = ElementTree.fromstring(result.stdout)
                self.assertEqual(root.tag, SVG + 'svg')
                texts = {''.join(element.itertext()) for element in root.iter()
                         if element.tag in (SVG + 'text', SVG + 'tspan', SVG + 'title')}
                texts |= {part for text in texts for part in text.split('; ')}
                self.assertLessEqual(labels, texts)
                self.assertFalse(absent & texts, absent & texts)
                self.assertEqual([e for e in root.iter() if e.tag in (SVG + 'script', SVG + 'image')], [])
                self.assertNotIn(b'href', result.stdout)

                origin, px_per_ms, said_row_ms = self.scale(root)
                self.assertEqual(said_row_ms, row_ms)
                pixels = self.rendered(result.stdout)
                self.assertBlocksWhereThePulsesAre(pixels, bands(pixels, PULSE), durations, origin, px_per_ms,
                                                   row_ms)
                self.assertFieldsInsideTheirFrame(pixels)

    def test_frames_and_repeats_are_marked_over_their_pulses(self):
        signal = [90, 3000] + NEC_PRESS + [30000, 250]
        self.write('butt1.but', 'Power\n' + raw_line(signal))
        result = self.plot('butt1.but')
        self.assertEqual(result.returncode, 0, result.stderr)
        origin, px_per_ms, row_ms = self.scale(ElementTree.fromstring(result.stdout))
        self.assertEqual(row_ms, 120)
        pixels = self.rendered(result.stdout)

        def spans_of(colour, row_index):
            line = bands(pixels, colour, inset=2)[row_index]
            return [((start - origin) / px_per_ms, (end - origin) / px_per_ms) for start, end in runs(pixels[line], colour, 10)]

        frame_start = 3.09
        nec_end = frame_start + sum(nec_frame(4, 8)) / 1000
        repeat_start = nec_end + 40
        [(begin, end)] = spans_of(FRAME, 0)
        self.assertAlmostEqual(begin, frame_start, delta=0.3)
        self.assertAlmostEqual(end, nec_end, delta=0.3)
        # The repeat code runs over the row's end at 120 ms; the second row holds the rest of it.
        [(begin, end)] = spans_of(REPEAT, 0)
        self.assertAlmostEqual(begin, repeat_start, delta=0.3)
        self.assertAlmostEqual(end, 120, delta=0.3)
        [(begin, end)] = spans_of(REPEAT, 1)
        self.assertAlmostEqual(begin, 0, delta=0.3)
        self.assertAlmostEqual(end, repeat_start + 11.81 - 120, delta=0.3)
        # What decoding passed over: the glitch before the frame, and the one 30 ms behind the repeat code,
        # which falls into the second row.
        # The glitch of 90 us is marked a few pixels wide, to be seen.
        [(begin, end)] = spans_of(GLITCH, 0)
        self.assertAlmostEqual(begin, 0, delta=0.3)
        self.assertGreaterEqual(end * px_per_ms, 3)
        self.assertLessEqual(end, 0.6)
        [(begin, end)] = spans_of(GLITCH, 1)
        self.assertAlmostEqual(begin, repeat_start + 11.81 + 30 - 120, delta=0.3)
        self.assertAlmostEqual(end, repeat_start + 11.81 + 30.25 - 120, delta=0.3)

    def test_two_recordings_of_one_key_line_up(self):
        # A second recording of the key, its values a little off as a receiver's are.
        again = [value + (40 if i % 2 == 0 else -40) for i, value in enumerate(NEC_PRESS)]
        self.write('butt1.but', 'Power    today\n' + raw_line(NEC_PRESS))
        self.write('butt2.but', 'Power    last week\n' + raw_line(again))
        result = self.plot('butt1.but', 'butt2.but')
        self.assertEqual(result.returncode, 0, result.stderr)
        origin, px_per_ms, row_ms = self.scale(ElementTree.fromstring(result.stdout))
        pixels = self.rendered(result.stdout)
        first, second = bands(pixels, PULSE)
        self.assertBlocksWhereThePulsesAre(pixels, [first], NEC_PRESS, origin, px_per_ms, row_ms)
        self.assertBlocksWhereThePulsesAre(pixels, [second], again, origin, px_per_ms, row_ms)

    def test_files_without_a_sample_are_named_and_the_others_plotted(self):
        self.write('butt1.but', 'Power\n' + raw_line(NEC_PRESS))
        self.write('butt2.but', 'Empty\n')
        self.write('butt3.but', 'Broken\n+9000 -4500 +abc\n')
        self.write('butt4.but', 'Vol+\nscancode rc5:0x1e10\n')
        result = self.plot('butt1.but', 'missing.but', 'butt2.but', 'butt3.but', 'butt4.but')
        self.assertEqual(result.returncode, 65)
        errors = result.stderr.decode().splitlines()
        self.assertTrue(errors[0].startswith('missing.but: '), errors)
        self.assertTrue(errors[1].startswith('butt2.but holds no sample'), errors)
        self.assertTrue(errors[2].startswith('butt3.but line 2: '), errors)
        self.assertIn('3 files were not plotted', errors[3])
        root = ElementTree.fromstring(result.stdout)
        files = [''.join(tspan.itertext()) for tspan in root.iter(SVG + 'tspan') if tspan.get('font-family')]
        self.assertEqual(files, ['butt1.but', 'butt4.but'])


if __name__ == '__main__':
    unittest.main()
