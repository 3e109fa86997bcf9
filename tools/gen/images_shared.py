"""Pictures every scene shares: the background, the digit glyphs, the button, the icon."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from images_balls import ball
from images_common import (FONT_BOLD_COND, INK, SS, blur, canvas, finish, grid, hex_rgb,
                           paint, rounded_rect, segment, shift, smoothstep, vertical_gradient)

BACK_TOP = hex_rgb("#1d2a6b")
BACK_BOTTOM = hex_rgb("#080c26")


def make_back():
    """back.png: 640x480, opaque, drawn first in every scene.

    A deep indigo gradient with a soft glow behind the tree area, faint
    floating bubbles and a fine dot lattice; calm enough for white text and
    white branch lines. Painted at final size with soft-edged shapes only, so
    no supersampling is needed."""
    w, h = 640, 480
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32) + 0.5
    t = ys / h
    top, bottom = np.array(BACK_TOP), np.array(BACK_BOTTOM)
    rgb = top * (1 - t[..., None] ** 0.8) + bottom * t[..., None] ** 0.8
    # A wide violet-blue glow where the tree grows.
    glow = np.exp(-(((xs - 320) / 300) ** 2 + ((ys - 150) / 190) ** 2))
    rgb += np.array(hex_rgb("#3a3f9a")) * glow[..., None] * 0.32
    # Faint bubbles, placed from a fixed seed: a ball-game backdrop without noise.
    rng = np.random.RandomState(1128)
    for _ in range(26):
        cx, cy = rng.uniform(-20, 660), rng.uniform(-20, 500)
        r = rng.uniform(8, 60)
        a = rng.uniform(0.010, 0.028)
        d = np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2)
        body = 1.0 - smoothstep(r - 6.0, r + 0.5, d) * 0.6 - smoothstep(r - 0.5, r + 0.5, d) * 0.4
        rim = np.exp(-((d - r + 1.5) / 1.4) ** 2)
        rgb += np.array(hex_rgb("#9fb4ff")) * (body * a + rim * a * 0.6)[..., None]
    # A diagonal lattice of tiny dots, barely there.
    u = (xs + ys) / 16.0
    v = (xs - ys) / 16.0
    du = np.abs(u - np.round(u))
    dv = np.abs(v - np.round(v))
    dots = np.exp(-((du * 16 / 1.2) ** 2 + (dv * 16 / 1.2) ** 2))
    rgb += np.array(hex_rgb("#8aa0ff")) * dots[..., None] * 0.035 * (1.0 - t[..., None] * 0.6)
    # Darker corners keep the eye in the middle.
    vign = ((xs - 320) / 420) ** 2 + ((ys - 240) / 330) ** 2
    rgb *= (1.0 - 0.35 * np.clip(vign - 0.35, 0, 1))[..., None]
    # A whisper of ordered dither against banding in the smooth gradient.
    bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], np.float32)
    dither = (bayer[(ys.astype(int) % 4), (xs.astype(int) % 4)] / 16.0 - 0.47) / 255.0
    rgb = np.clip(rgb + dither[..., None], 0, 1)
    out = np.concatenate([rgb, np.ones((h, w, 1), np.float32)], axis=2)
    return Image.fromarray(np.round(out * 255).astype(np.uint8), "RGBA")


# Colours of the digit strip: the digits are drawn opaque, so each 15x30 cell
# carries its own dark panel; side by side the cells form one seamless readout.
STRIP_TOP = hex_rgb("#0b1033")
STRIP_BOTTOM = hex_rgb("#161e52")
DIGIT_TOP = (1.0, 1.0, 1.0)
DIGIT_BOTTOM = hex_rgb("#9fe0ff")
DIGIT_CHARS = "0123456789/:"


def _glyph_mask(ch, font_path, cap_height, squeeze, cell_w, cell_h, baseline):
    """Mask of one glyph in a cell: a common size and horizontal squeeze for all."""
    font = ImageFont.truetype(font_path, 200)
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    l, t, r, b = probe.textbbox((0, 0), "0", font=font, anchor="ls")
    size = 200 * cap_height / (b - t)
    font = ImageFont.truetype(font_path, int(round(size * SS)))
    wide = cell_w * 3
    img = Image.new("L", (wide * SS, cell_h * SS), 0)
    ImageDraw.Draw(img).text((wide * SS / 2.0, baseline * SS), ch, font=font, fill=255, anchor="ms")
    new_w = int(round(wide * SS * squeeze))
    img = img.resize((new_w, cell_h * SS), Image.LANCZOS)
    left = (new_w - cell_w * SS) // 2
    img = img.crop((left, 0, left + cell_w * SS, cell_h * SS))
    return np.clip(np.asarray(img, np.float32) / 255.0, 0, 1)


def make_num():
    """num.png: 180x30, twelve 15x30 cells: 0-9, '/', ':'. Drawn opaque (no
    transparency) for the score, ball count, ranking dates and times."""
    cw, ch = 15, 30
    dst = canvas(cw * 12, ch)
    shape = dst.shape
    # The dark panel, continuous from cell to cell: gradient, a faint lit top
    # edge and a darker bottom edge.
    paint(dst, np.ones(shape[:2], np.float32), vertical_gradient(shape, STRIP_TOP, STRIP_BOTTOM))
    x, y = grid(shape)
    paint(dst, (y < 1.0).astype(np.float32), hex_rgb("#3a4690"), 0.8)
    paint(dst, (y >= ch - 1.0).astype(np.float32), hex_rgb("#04061a"), 0.9)
    for i, c in enumerate(DIGIT_CHARS):
        m = _glyph_mask(c, FONT_BOLD_COND, 20.0, 0.86, cw, ch, 25.0)
        full = np.zeros(shape[:2], np.float32)
        full[:, i * cw * SS:(i + 1) * cw * SS] = m
        paint(dst, blur(full, 1.6), hex_rgb("#3fa8ff"), 0.45)          # soft cyan glow
        paint(dst, shift(full, 0.75, 1.0), hex_rgb("#02030e"), 0.8)    # crisp drop shadow
        paint(dst, full, vertical_gradient(shape, DIGIT_TOP, DIGIT_BOTTOM, 5.0, 25.0))
    return finish(dst, opaque=True)


# The button's corners are opaque too; they take the background's own colour
# where the menus place their buttons, so the rounding reads as rounding.
def _back_colour_behind_buttons(back):
    arr = np.asarray(back, np.float32)[300:420, 50:590, :3] / 255.0
    return tuple(arr.reshape(-1, 3).mean(axis=0))


def _button_cell(dst, y0, face_top, face_bottom, border, inner_glow=None):
    shape = dst.shape
    outer = rounded_rect(shape, 0, y0, 150, y0 + 40, 8)
    inner = rounded_rect(shape, 1.5, y0 + 1.5, 148.5, y0 + 38.5, 6.5)
    paint(dst, outer, border)
    paint(dst, inner, vertical_gradient(shape, face_top, face_bottom, y0 + 2, y0 + 38))
    x, y = grid(shape)
    # Glassy upper half: a lighter band that ends in a soft line.
    upper = inner * (1.0 - smoothstep(y0 + 17.0, y0 + 20.0, y))
    paint(dst, upper, (1.0, 1.0, 1.0), 0.28)
    # A bright inner edge along the top and a deeper one along the bottom.
    top_line = inner * (1.0 - rounded_rect(shape, 1.5, y0 + 2.7, 148.5, y0 + 38.5, 6.5))
    paint(dst, top_line, (1.0, 1.0, 1.0), 0.9)
    bottom_line = inner * (1.0 - rounded_rect(shape, 1.5, y0 + 1.5, 148.5, y0 + 37.0, 6.5))
    paint(dst, bottom_line, INK, 0.25)
    if inner_glow is not None:
        edge = inner - rounded_rect(shape, 4.5, y0 + 4.5, 145.5, y0 + 35.5, 4.0)
        paint(dst, blur(np.clip(edge, 0, 1), 1.5) * inner, inner_glow, 0.9)


def make_button(back):
    """button.png: 150x80, two 150x40 cells: normal (top), highlighted (below).
    Drawn opaque; every scene centres a black 16-pixel caption on it."""
    dst = canvas(150, 80)
    paint(dst, np.ones(dst.shape[:2], np.float32), _back_colour_behind_buttons(back))
    _button_cell(dst, 0, hex_rgb("#f6f8ff"), hex_rgb("#b9c6ec"), hex_rgb("#0e1440"))
    _button_cell(dst, 40, hex_rgb("#fff8cf"), hex_rgb("#ffc23a"), hex_rgb("#3a1c00"),
                 inner_glow=hex_rgb("#ff8a00"))
    return finish(dst, opaque=True)


def make_icon():
    """icon.png: 32x32 window icon: three balls of a little tree on an indigo tile."""
    dst = canvas(32, 32)
    shape = dst.shape
    tile = rounded_rect(shape, 0.5, 0.5, 31.5, 31.5, 6.0)
    paint(dst, tile, vertical_gradient(shape, hex_rgb("#3a4aa8"), hex_rgb("#10164a")))
    paint(dst, tile - rounded_rect(shape, 1.5, 1.5, 30.5, 30.5, 5.0), hex_rgb("#8ea0ff"), 0.6)
    for x1, y1 in ((8.5, 22.5), (23.5, 22.5)):
        paint(dst, segment(shape, 16.0, 9.0, x1, y1, 1.8), (1.0, 1.0, 1.0), 0.95)
    ball(dst, 16.0, 9.0, 5.6, 0, with_mark=False)
    ball(dst, 8.5, 22.5, 5.6, 1, with_mark=False)
    ball(dst, 23.5, 22.5, 5.6, 3, with_mark=False)
    return finish(dst)
