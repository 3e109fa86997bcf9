"""Pictures of the play screen: countdown, gauge, signs and the timer bar.

Places on the 640x480 screen (top-left corners unless said otherwise):
count cells at (240, 48), the gauge centred on (320, 128) = the cell's centre,
pause at (160, 50) above buttons at y 180, game over at (50, 78), clear at
(150, 68), demo sign at (140, 320), bar cells at (34, 438). The single
pictures are sized to sit symmetrically about x = 320.
"""

import numpy as np

from images_common import (FONT_BOLD, FONT_JP, GOLD_BOTTOM, GOLD_TOP, ICE_BOTTOM, ICE_TOP, INK,
                           blur, canvas, disc, finish, grid, hex_rgb, paint, ring,
                           rounded_rect, shift, smoothstep, styled_text, text_mask,
                           vertical_gradient)

# The gauge ring: its radii are shared with the track painted into the count cells,
# so the shrinking gauge always runs exactly over its track.
GAUGE_OUTER = 70.0
GAUGE_INNER = 60.0
CYAN = hex_rgb("#52d8ff")


def make_circle():
    """circle.png: 160x160, the countdown's pie gauge; only the sector for the
    remaining part of the second is drawn, centred on the count cell."""
    dst = canvas(160, 160)
    shape = dst.shape
    band = ring(shape, 80, 80, GAUGE_OUTER, GAUGE_INNER)
    paint(dst, blur(band, 3.0), CYAN, 0.7)                        # halo
    x, y = grid(shape)
    d = np.sqrt((x - 80) ** 2 + (y - 80) ** 2)
    # Bright in the middle of the band, deeper cyan at its edges: a tube of light.
    mid = (GAUGE_OUTER + GAUGE_INNER) / 2.0
    core = 1.0 - np.clip(np.abs(d - mid) / ((GAUGE_OUTER - GAUGE_INNER) / 2.0), 0, 1)
    colour = np.asarray(hex_rgb("#1f8fe0")) + (np.asarray((0.92, 1.0, 1.0)) -
                                                np.asarray(hex_rgb("#1f8fe0"))) * core[..., None] ** 1.5
    paint(dst, band, colour)
    paint(dst, ring(shape, 80, 80, GAUGE_OUTER, GAUGE_OUTER - 0.8), INK, 0.5)
    paint(dst, ring(shape, 80, 80, GAUGE_INNER + 0.8, GAUGE_INNER), INK, 0.5)
    return finish(dst)


def _count_cell(dst, i):
    """One countdown cell: a dark disc, the gauge's faint track, and the figure."""
    shape = dst.shape
    cx, cy = i * 160 + 80.0, 80.0
    paint(dst, blur(disc(shape, cx, cy, GAUGE_OUTER + 2), 2.0), INK, 0.55)
    paint(dst, ring(shape, cx, cy, GAUGE_OUTER, GAUGE_INNER), hex_rgb("#2a3a7a"), 0.85)
    paint(dst, disc(shape, cx, cy, GAUGE_INNER - 1.0),
          vertical_gradient(shape, hex_rgb("#1a2466"), hex_rgb("#0a0f33"), 20, 140), 0.8)
    if i == 0:
        styled_text(dst, "GO!", FONT_BOLD, 50, cx + 2, cy, GOLD_TOP, GOLD_BOTTOM,
                    outline_width=3.0, glow=(hex_rgb("#ff9a1a"), 5.0, 0.9))
    else:
        styled_text(dst, str(i), FONT_BOLD, 96, cx, cy, ICE_TOP, ICE_BOTTOM,
                    outline_width=3.5, glow=(CYAN, 5.0, 0.8))


def make_count():
    """count.png: 640x160, four 160x160 cells in a row. Cell i is shown while the
    countdown's whole seconds are i: cells 3, 2, 1 show 3, 2, 1, and cell 0
    ("GO!") shows in the last second, when play starts."""
    dst = canvas(640, 160)
    for i in range(4):
        _count_cell(dst, i)
    return finish(dst)


def _plate(dst, x0, y0, x1, y1, r, opacity=0.72, border=hex_rgb("#8fb0ff")):
    """A translucent navy plate with a soft shadow and a thin light border."""
    shape = dst.shape
    outer = rounded_rect(shape, x0, y0, x1, y1, r)
    paint(dst, blur(shift(outer, 0, 3), 3.0), INK, 0.5)
    paint(dst, outer, vertical_gradient(shape, hex_rgb("#1c2a78"), hex_rgb("#0a1040"), y0, y1),
          opacity)
    edge = outer - rounded_rect(shape, x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, r - 1.5)
    paint(dst, edge, border, 0.9)


def _subtitle(dst, text, cx, cy, size, colour=(1.0, 1.0, 1.0)):
    """Small Japanese line under a sign, outlined for legibility."""
    shape = dst.shape
    body = text_mask(shape, text, FONT_JP, size, cx=cx, cy=cy, stroke=2.0)
    paint(dst, blur(shift(body, 1, 1.5), 1.0), INK, 0.6)
    paint(dst, body, INK)
    paint(dst, text_mask(shape, text, FONT_JP, size, cx=cx, cy=cy), colour)


def make_pause():
    """pause.png: 320x120 at (160, 50), the pause menu's heading; the tree is
    hidden meanwhile and the two buttons sit below it at y 180."""
    dst = canvas(320, 120)
    _plate(dst, 6, 6, 314, 112, 16)
    styled_text(dst, "PAUSE", FONT_BOLD, 50, 160, 50, ICE_TOP, ICE_BOTTOM, spacing=6.0,
                glow=(CYAN, 4.0, 0.5))
    _subtitle(dst, "一時停止中", 160, 92, 17, hex_rgb("#cfe0ff"))
    return finish(dst)


def _ribbon(dst, x0, y0, x1, y1, colour, opacity):
    """A horizontal band that fades out towards both ends, with light edges."""
    shape = dst.shape
    x, y = grid(shape)
    fade = smoothstep(x0, x0 + 70, x) * (1.0 - smoothstep(x1 - 70, x1, x))
    band = ((y >= y0) & (y < y1)).astype(np.float32)
    paint(dst, band * fade, colour, opacity)
    for yy in (y0, y1 - 1.5):
        line = ((y >= yy) & (y < yy + 1.5)).astype(np.float32)
        paint(dst, line * fade, (1.0, 1.0, 1.0), 0.55)


def make_gameover():
    """gameover.png: 540x150 at (50, 78), over the greyed tree after game over."""
    dst = canvas(540, 150)
    _ribbon(dst, 0, 18, 540, 132, hex_rgb("#12041a"), 0.72)
    styled_text(dst, "GAME OVER", FONT_BOLD, 62, 270, 62, hex_rgb("#ffb0a0"), hex_rgb("#e0201c"),
                outline_width=3.5, spacing=3.0, glow=(hex_rgb("#ff3030"), 6.0, 0.6))
    _subtitle(dst, "ゲームオーバー", 270, 113, 16, hex_rgb("#ffd8d0"))
    return finish(dst)


def _sparkle(dst, cx, cy, r, opacity=1.0):
    """A four-pointed twinkle."""
    shape = dst.shape
    x, y = grid(shape)
    dx, dy = np.abs(x - cx), np.abs(y - cy)
    # Two thin diamonds crossed, with a soft core.
    star = np.maximum(1.0 - (dx / r + dy / (r * 0.16)), 1.0 - (dy / r + dx / (r * 0.16)))
    paint(dst, np.clip(star * 3.0, 0, 1), (1.0, 1.0, 0.92), opacity)
    paint(dst, blur(disc(shape, cx, cy, r * 0.25), r * 0.2), (1.0, 0.95, 0.6), opacity)


def make_clear():
    """clear.png: 340x150 at (150, 68), over the tree after a clear."""
    dst = canvas(340, 150)
    _ribbon(dst, 0, 18, 340, 132, hex_rgb("#0c1040"), 0.6)
    styled_text(dst, "CLEAR!", FONT_BOLD, 62, 172, 62, GOLD_TOP, GOLD_BOTTOM, outline_width=3.5,
                spacing=2.0, glow=(hex_rgb("#ffb020"), 7.0, 0.75))
    _subtitle(dst, "ゲームクリア", 170, 113, 16, hex_rgb("#fff0b8"))
    for cx, cy, r in ((30, 24, 13), (308, 30, 16), (296, 118, 9), (48, 116, 8), (324, 76, 6)):
        _sparkle(dst, cx, cy, r)
    return finish(dst)


def make_demoplay():
    """demoplay.png: 360x72 at (140, 320), the demo's sign under the tree,
    between the high score on the left and the ball count on the right."""
    dst = canvas(360, 72)
    _plate(dst, 20, 4, 340, 66, 28, opacity=0.6, border=hex_rgb("#ff9ad0"))
    styled_text(dst, "DEMO PLAY", FONT_BOLD, 30, 180, 26, hex_rgb("#ffffff"), hex_rgb("#ffb8e0"),
                outline_width=2.5, spacing=2.0, shadow_offset=(1.5, 2.0),
                glow=(hex_rgb("#ff5ab0"), 3.0, 0.45))
    _subtitle(dst, "デモプレイ中", 180, 52, 13, hex_rgb("#ffe0f0"))
    return finish(dst)


def _bar_cell(dst, y0, full):
    """One 573x26 bar: a recessed empty track, or the lit full bar in the same frame."""
    shape = dst.shape
    outer = rounded_rect(shape, 0, y0, 573, y0 + 26, 13)
    inner = rounded_rect(shape, 2, y0 + 2, 571, y0 + 24, 11)
    paint(dst, outer, hex_rgb("#b8c8ff"), 0.9)
    paint(dst, rounded_rect(shape, 1, y0 + 1, 572, y0 + 25, 12), INK)
    x, y = grid(shape)
    if not full:
        paint(dst, inner, vertical_gradient(shape, hex_rgb("#05071c"), hex_rgb("#141c4c"), y0 + 2,
                                            y0 + 24), 0.92)
        # The inner shadow of a recessed groove.
        paint(dst, inner * (1.0 - smoothstep(y0 + 2, y0 + 8, y)), (0.0, 0.0, 0.0), 0.45)
        return
    # Cyan to green along the bar, like a charge that drains from the right.
    t = np.clip(x / 573.0, 0, 1)[..., None]
    left, right = np.asarray(hex_rgb("#2fb7ff")), np.asarray(hex_rgb("#5af0a0"))
    base = left * (1 - t) + right * t
    shade = (0.62 + 0.5 * smoothstep(y0 + 2, y0 + 12, y) * (1 - smoothstep(y0 + 14, y0 + 24, y)))
    paint(dst, inner, np.clip(base * shade[..., None], 0, 1))
    gloss = inner * (1.0 - smoothstep(y0 + 7, y0 + 10, y)) * (y >= y0 + 3.5)
    paint(dst, gloss, (1.0, 1.0, 1.0), 0.42)
    # Fine upright ticks every 19 pixels suggest a measuring scale.
    ticks = ((np.mod(x, 19.1) < 1.0) & (x > 8) & (x < 565)).astype(np.float32) * inner
    paint(dst, ticks, INK, 0.16)


def make_bar():
    """bar.png: 573x52, two 573x26 cells in a column: the empty bar (top) and the
    full bar (below). The full bar is drawn over the empty one, cut at the
    width that is left of the wait, both at (34, 438)."""
    dst = canvas(573, 52)
    _bar_cell(dst, 0, False)
    _bar_cell(dst, 26, True)
    return finish(dst)
