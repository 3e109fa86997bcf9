"""Pictures of the bonus pages: the heading and the two light text frames.

Places on the 640x480 screen (top-left corners): the heading at (230, 0)
with transparency, the title frame at (10, 60) and the main frame at (10, 90),
both drawn opaque. The page title is drawn at (20, 65) and its counter at
(500, 65), the ten lines at (20, 100 + 30 i), all in black 16-pixel text, and
the buttons sit at y 420; so the title frame spans y 60 to 88 and the main
frame y 90 to 410, both x 10 to 630.
"""

import numpy as np

from images_balls import ball
from images_common import (FONT_JP, GOLD_BOTTOM, GOLD_TOP, INK, SS, blur, canvas, finish, grid,
                           hex_rgb, paint, rounded_rect, styled_text)

FRAME_X = 10
FRAME_W = 620
TITLE_FRAME_Y, TITLE_FRAME_H = 60, 28
MAIN_FRAME_Y, MAIN_FRAME_H = 90, 320

PANEL_TOP = hex_rgb("#fbfcff")
PANEL_BOTTOM = hex_rgb("#dfe7fb")
PANEL_BORDER = hex_rgb("#0e1440")
RULE = hex_rgb("#9fb2e6")


def _backdrop(back, x, y, w, h):
    """The background where a frame is drawn: the frame is opaque, so its
    rounded corners show exactly what lies behind them."""
    arr = np.asarray(back, np.float32)[y:y + h, x:x + w, :] / 255.0
    big = np.repeat(np.repeat(arr, SS, axis=0), SS, axis=1)
    return big.copy()


def _panel(dst, w, h, r):
    """A light panel with a dark rim and a soft inner shade along its top."""
    shape = dst.shape
    outer = rounded_rect(shape, 0.5, 0.5, w - 0.5, h - 0.5, r)
    inner = rounded_rect(shape, 2.0, 2.0, w - 2.0, h - 2.0, r - 1.5)
    paint(dst, outer, PANEL_BORDER)
    x, y = grid(shape)
    t = np.clip(y / h, 0.0, 1.0)[..., None]
    face = np.asarray(PANEL_TOP, np.float32) * (1 - t) + np.asarray(PANEL_BOTTOM, np.float32) * t
    paint(dst, inner, face)
    paint(dst, inner * blur(1.0 - inner, 2.0), INK, 0.35)  # a touch of depth at the rim
    return inner


def make_omake_title_frame(back):
    """omaketitleframe.png: 620x28 at (10, 60), opaque; the page title sits at
    (20, 65) and the page counter at (500, 65), 16 pixels high."""
    dst = _backdrop(back, FRAME_X, TITLE_FRAME_Y, FRAME_W, TITLE_FRAME_H)
    inner = _panel(dst, FRAME_W, TITLE_FRAME_H, 6)
    x, y = grid(dst.shape)
    # A thin gold stripe down the left edge marks the page's heading.
    stripe = inner * ((x >= 3) & (x < 6.5)).astype(np.float32)
    paint(dst, stripe, GOLD_BOTTOM, 0.9)
    return finish(dst, opaque=True)


def make_omake_main_frame(back):
    """omakemainframe.png: 620x320 at (10, 90), opaque; ten lines of 16-pixel
    text at y 100 + 30 i, that is 10 + 30 i inside the frame, each over a faint
    rule; it ends at y 410, clear of the buttons at 420."""
    dst = _backdrop(back, FRAME_X, MAIN_FRAME_Y, FRAME_W, MAIN_FRAME_H)
    inner = _panel(dst, FRAME_W, MAIN_FRAME_H, 10)
    x, y = grid(dst.shape)
    for i in range(10):
        top = 10 + 30 * i + 20
        rule = ((y >= top) & (y < top + 1) & (x >= 10) & (x < FRAME_W - 10)).astype(np.float32)
        paint(dst, rule * inner, RULE, 0.6)
    return finish(dst, opaque=True)


def make_omake():
    """omake.png: 180x58 at (230, 0) with transparency, the bonus pages'
    heading, centred over the screen and above the title frame at y 60."""
    dst = canvas(180, 58)
    styled_text(dst, "おまけ", FONT_JP, 38, 90, 29, GOLD_TOP, GOLD_BOTTOM, outline_width=3.0,
                shadow=0.6, glow=(hex_rgb("#ffb020"), 6.0, 0.6), spacing=4.0)
    # Two small balls of the game's colours on either side.
    ball(dst, 22, 31, 9, 0)
    ball(dst, 158, 31, 9, 3)
    return finish(dst)
