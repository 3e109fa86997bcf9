#!/usr/bin/python3
"""Writes the six bonus pages, data/omake/omake1.txt to omake6.txt, from their
readable UTF-8 sources in tools/gen/omake/page1.txt to page6.txt.

Usage: /usr/bin/python3 tools/gen/omake.py [output folder]

The game reads each page as Shift-JIS (code page 932) with CR LF line ends:
a title line, then ten lines, each at most 99 bytes. The generator refuses a
source that breaks any of that, and also checks that every line fits the
frame the game draws it on, measured with the game's 16-pixel font:
the title must end before the page counter at x 500, a line before the right
edge of the text frame (x 630), both drawn from x 20.
"""

import os
import sys

from PIL import ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
PAGES = 6
LINES = 10               # below the title line
MAX_BYTES = 99           # each text's 100 bytes hold 99 and the terminating zero
TEXT_X = 20
TITLE_RIGHT = 496        # the counter "n/6" starts at x 500
LINE_RIGHT = 628         # the main frame is 620 pixels wide from x 10


def encode_page(number, font):
    path = os.path.join(HERE, "omake", "page%d.txt" % number)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != LINES + 1:
        sys.exit("%s: %d lines, a page is a title and %d lines" % (path, len(lines), LINES))
    out = []
    for i, line in enumerate(lines, 1):
        try:
            data = line.encode("cp932")
        except UnicodeEncodeError as e:
            sys.exit("%s:%d: %r has no code page 932 form" % (path, i, line[e.start:e.end]))
        if "\r" in line or "\t" in line:
            sys.exit("%s:%d: control characters" % (path, i))
        if len(data) > MAX_BYTES:
            sys.exit("%s:%d: %d bytes, at most %d" % (path, i, len(data), MAX_BYTES))
        right = TEXT_X + font.getlength(line)
        limit = TITLE_RIGHT if i == 1 else LINE_RIGHT
        if right > limit:
            sys.exit("%s:%d: ends at x %d, past %d" % (path, i, right, limit))
        out.append(data)
    return b"".join(data + b"\r\n" for data in out)


def main():
    root = os.path.dirname(os.path.dirname(HERE))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "omake")
    os.makedirs(folder, exist_ok=True)
    font = ImageFont.truetype(FONT, 16)
    for number in range(1, PAGES + 1):
        data = encode_page(number, font)
        name = "omake%d.txt" % number
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("%-11s %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
