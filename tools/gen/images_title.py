"""The title picture: the game's name under a little tree of balls."""

import numpy as np

from images_balls import ball
from images_common import (FONT_BOLD, FONT_JP, INK, blur, canvas, finish, hex_rgb, paint,
                           segment, shift, styled_text, text_mask)

# A full tree of three levels, each ball (x, y, radius, colour), root first; the
# children of ball i are 2i + 1 and 2i + 2, as in the game's own layout.
TREE = [
    (250, 24, 15, 0),
    (165, 60, 13, 3), (335, 60, 13, 1),
    (122, 92, 11, 1), (208, 92, 11, 2), (292, 92, 11, 0), (378, 92, 11, 3),
]


def _tree(dst):
    shape = dst.shape
    lines = np.zeros(shape[:2], np.float32)
    for i, (x, y, _, _) in enumerate(TREE):
        for c in (2 * i + 1, 2 * i + 2):
            if c < len(TREE):
                lines = np.maximum(lines, segment(shape, x, y, TREE[c][0], TREE[c][1], 2.0))
    paint(dst, blur(shift(lines, 1, 1.5), 1.0), INK, 0.5)
    paint(dst, lines, (1.0, 1.0, 1.0), 0.95)
    for x, y, r, colour in TREE:
        ball(dst, x, y, r, colour)


def make_title():
    """title.png: 500x240, drawn with transparency at (70, 50) on the title
    screen, above the six buttons (which begin at y 300)."""
    dst = canvas(500, 240)
    _tree(dst)
    styled_text(dst, "Vantrel", FONT_BOLD, 96, 250, 156, (1.0, 1.0, 1.0), hex_rgb("#8fd8ff"),
                outline_width=5.0, shadow=0.7, shadow_offset=(3.5, 5.0),
                glow=(hex_rgb("#5a7bff"), 9.0, 0.75), spacing=1.0)
    tag = "回して、そろえて、落とそう！"
    shape = dst.shape
    body = text_mask(shape, tag, FONT_JP, 19, cx=250, cy=220, stroke=2.5)
    paint(dst, blur(shift(body, 1, 1.5), 1.2), INK, 0.6)
    paint(dst, body, INK)
    paint(dst, text_mask(shape, tag, FONT_JP, 19, cx=250, cy=220), hex_rgb("#ffe9a0"))
    return finish(dst)
