"""Pictures of the scripted modes: the drawn cursor, the mouse with its
pressed button, and the tutorial's text panel.

Places on the 640x480 screen: the cursor is drawn with its top-left corner on
the scripted point (the tip of the arrow is pixel 0,0, the point a click hits);
the mouse at (540, 310); the panel at (150, 310), behind three black text lines
at x 160, y 320/350/380. The panel ends at (494, 438): above
the timer bar at y 438, right of the hints at x 10, and left of x 500, where
the other modes show their ball count (the tutorial shows none).
"""

import numpy as np

from images_common import (INK, blur, canvas, finish, grid, hex_rgb, paint, rounded_rect,
                           segment, shift, vertical_gradient)


def _polygon(shape, points):
    """Mask of a closed polygon (final-pixel units), by the even-odd rule."""
    x, y = grid(shape)
    inside = np.zeros(x.shape, bool)
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        crosses = (y0 > y) != (y1 > y)
        at = x0 + (y - y0) * (x1 - x0) / ((y1 - y0) if y1 != y0 else 1e-6)
        inside ^= crosses & (x < at)
    return inside.astype(np.float32)


# The tutorial panel's width: from x 150 to 494 on the screen.
PANEL_W = 344

# The arrow, tip first; 20x30 final pixels.
ARROW = [(0.0, 0.0), (0.0, 22.0), (5.2, 17.4), (9.0, 26.5), (12.6, 25.0), (8.8, 16.2),
         (15.6, 16.2)]


def make_cursor():
    """cursor.png: 20x30, a white arrow with a dark outline whose tip is the
    top-left pixel."""
    dst = canvas(20, 30)
    shape = dst.shape
    outer = _polygon(shape, ARROW)
    paint(dst, blur(shift(outer, 1.5, 1.5), 1.0), INK, 0.45)
    paint(dst, outer, INK)
    inner = _polygon(shape, [(1.3, 3.2), (1.3, 19.0), (5.6, 15.2), (9.6, 24.6), (11.0, 24.0),
                             (7.0, 14.9), (12.4, 14.9)])
    paint(dst, inner, vertical_gradient(shape, (1.0, 1.0, 1.0), hex_rgb("#d8e4ff"), 0, 26))
    return finish(dst)


def _mouse(dst, ox, pressed):
    """One 67x100 cell: a mouse seen from above, its left (1) or right (2)
    button lit when pressed, with its cable leaving at the top."""
    shape = dst.shape
    body = rounded_rect(shape, ox + 8, 18, ox + 59, 96, 22)
    paint(dst, blur(shift(body, 1.5, 2.5), 2.0), INK, 0.5)
    paint(dst, body, vertical_gradient(shape, hex_rgb("#f4f6ff"), hex_rgb("#aeb8d8"), 18, 96))
    cable = segment(shape, ox + 33.5, 2, ox + 33.5, 19, 2.4)
    paint(dst, cable, hex_rgb("#3a4166"))
    for side in (1, 2):
        x0 = ox + 10 if side == 1 else ox + 34.5
        button = rounded_rect(shape, x0, 20, x0 + 22.5, 50, 9)
        lit = side == pressed
        top, bottom = (hex_rgb("#ff9a5a"), hex_rgb("#e8402a")) if lit else \
            (hex_rgb("#ffffff"), hex_rgb("#cfd6ee"))
        paint(dst, button, vertical_gradient(shape, top, bottom, 20, 50))
        if lit:
            paint(dst, blur(button, 2.5), hex_rgb("#ff7a3a"), 0.35)
    # The seam between the buttons and the edge of the button row.
    paint(dst, segment(shape, ox + 33.5, 20, ox + 33.5, 50, 1.2), hex_rgb("#4a5278"), 0.8)
    paint(dst, segment(shape, ox + 10, 51, ox + 57, 51, 1.0), hex_rgb("#4a5278"), 0.6)
    wheel = rounded_rect(shape, ox + 31, 27, ox + 36, 40, 2.5)
    paint(dst, wheel, hex_rgb("#58608a"))
    edge = body - rounded_rect(shape, ox + 9.2, 19.2, ox + 57.8, 94.8, 20.8)
    paint(dst, edge, INK, 0.8)


def make_mouse():
    """mouse.png: 201x100, three 67x100 cells: no button, the left button and
    the right button pressed."""
    dst = canvas(201, 100)
    for cell in range(3):
        _mouse(dst, cell * 67, cell)
    return finish(dst)


def make_tutorialframe():
    """tutorialframe.png: 344x128, opaque, drawn without transparency: a light
    paper panel with a navy border, for three lines of black 16-pixel text
    of up to 320 pixels (20 full-width characters)."""
    dst = canvas(PANEL_W, 128)
    shape = dst.shape
    paint(dst, rounded_rect(shape, 0, 0, PANEL_W, 128, 1), hex_rgb("#1c2a78"))
    paint(dst, rounded_rect(shape, 3, 3, PANEL_W - 3, 125, 6), hex_rgb("#8fb0ff"))
    paint(dst, rounded_rect(shape, 5, 5, PANEL_W - 5, 123, 5),
          vertical_gradient(shape, hex_rgb("#fffdf4"), hex_rgb("#eef0fb"), 5, 123))
    # Faint ruled lines under the three text rows (text tops at 10, 40, 70 in
    # the panel, 16 pixels high).
    for base in (29, 59, 89):
        paint(dst, segment(shape, 10, base, PANEL_W - 10, base, 0.8), hex_rgb("#c9d2f0"), 0.8)
    return finish(dst, opaque=True)
