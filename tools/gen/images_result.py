"""Pictures of the result scene and the ranking screen: the name keyboard's key
cap and side buttons, and the two headings.

Places on the 640x480 screen: result.png at (220, 0) above the score line at
y 70; ranking.png at (200, 0) above the column headings at y 58; key caps at
(15 + 40c, 225 + 40r) for 13 columns and 5 rows; side buttons at
(540, 225 + 40i) for six rows. Keys and side buttons are drawn opaque with a
black 16-pixel character or caption centred on them, so their faces are light.
"""

import numpy as np

from images_common import (FONT_BOLD, GOLD_BOTTOM, GOLD_TOP, ICE_BOTTOM, ICE_TOP, INK, blur,
                           canvas, finish, grid, hex_rgb, paint, rounded_rect, shift, smoothstep,
                           styled_text, vertical_gradient)


def _back_colour_behind_keyboard(back):
    """The backdrop's mean colour where the keyboard stands, for the opaque corners."""
    arr = np.asarray(back, np.float32)[225:465, 15:620, :3] / 255.0
    return tuple(arr.reshape(-1, 3).mean(axis=0))


def _cap(dst, x0, y0, w, h, r, face_top, face_bottom, border, glow=None):
    """A glassy rounded key face filling the cell (x0, y0, w, h)."""
    shape = dst.shape
    outer = rounded_rect(shape, x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1, r)
    inner = rounded_rect(shape, x0 + 2.5, y0 + 2.5, x0 + w - 2.5, y0 + h - 2.5, r - 1.5)
    paint(dst, blur(shift(outer, 0, 1.0), 0.8), INK, 0.55)
    paint(dst, outer, border)
    paint(dst, inner, vertical_gradient(shape, face_top, face_bottom, y0 + 3, y0 + h - 3))
    x, y = grid(shape)
    # A lighter upper half ending in a soft line, like the menu buttons.
    upper = inner * (1.0 - smoothstep(y0 + h * 0.42, y0 + h * 0.50, y))
    paint(dst, upper, (1.0, 1.0, 1.0), 0.30)
    top_line = inner * (1.0 - rounded_rect(shape, x0 + 2.5, y0 + 3.7, x0 + w - 2.5, y0 + h - 2.5,
                                           r - 1.5))
    paint(dst, top_line, (1.0, 1.0, 1.0), 0.9)
    if glow is not None:
        edge = inner - rounded_rect(shape, x0 + 5, y0 + 5, x0 + w - 5, y0 + h - 5, max(r - 3, 1))
        paint(dst, blur(np.clip(edge, 0, 1), 1.2) * inner, glow, 0.85)


def make_smallkbd(back):
    """smallkbd.png: 40x40, one blank key cap, opaque; the program draws the
    character on it in black."""
    dst = canvas(40, 40)
    paint(dst, np.ones(dst.shape[:2], np.float32), _back_colour_behind_keyboard(back))
    _cap(dst, 0, 0, 40, 40, 6.0, hex_rgb("#f7f9ff"), hex_rgb("#c3cff0"), hex_rgb("#0e1440"))
    return finish(dst, opaque=True)


def make_bigkbd(back):
    """bigkbd.png: 80x80, two blank 80x40 side-button cells, opaque: normal
    (top) and highlighted (below, the page shown and the confirm button while
    the scene fades out)."""
    dst = canvas(80, 80)
    paint(dst, np.ones(dst.shape[:2], np.float32), _back_colour_behind_keyboard(back))
    _cap(dst, 0, 0, 80, 40, 7.0, hex_rgb("#eef2ff"), hex_rgb("#aebde8"), hex_rgb("#0e1440"))
    _cap(dst, 0, 40, 80, 40, 7.0, hex_rgb("#fff8cf"), hex_rgb("#ffc23a"), hex_rgb("#3a1c00"),
         glow=hex_rgb("#ff8a00"))
    return finish(dst, opaque=True)


def make_result():
    """result.png: 200x64, drawn with transparency at (220, 0): the scene's
    heading, centred on x 320, clear of the score line at y 70."""
    dst = canvas(200, 64)
    styled_text(dst, "RESULT", FONT_BOLD, 40, 100, 34, GOLD_TOP, GOLD_BOTTOM,
                outline_width=3.5, glow=(hex_rgb("#ff9a1a"), 6.0, 0.7), spacing=1.5)
    return finish(dst)


def make_ranking():
    """ranking.png: 240x54, drawn with transparency at (200, 0): the screen's
    heading, centred on x 320, clear of the column headings at y 58."""
    dst = canvas(240, 54)
    styled_text(dst, "RANKING", FONT_BOLD, 36, 120, 28, ICE_TOP, ICE_BOTTOM,
                outline_width=3.5, glow=(hex_rgb("#52d8ff"), 6.0, 0.7), spacing=1.5)
    return finish(dst)
