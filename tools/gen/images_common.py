"""Drawing helpers shared by the image generators.

Every picture is painted at SS times its final size into a float RGBA array
with premultiplied alpha (values 0..1), then box-filtered down, which gives
clean anti-aliased edges without any randomness. Nothing here reads the clock
or the environment, so the same code always writes the same bytes.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import images_png

SS = 4  # supersampling factor

FONT_JP = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
FONT_JP_P = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
_DEJAVU = "/usr/share/fonts/truetype/dejavu/"
# Latin lettering prefers DejaVu; IPAGothic (always installed) stands in.
FONT_BOLD = _DEJAVU + "DejaVuSans-Bold.ttf" if os.path.exists(_DEJAVU + "DejaVuSans-Bold.ttf") else FONT_JP_P
FONT_BOLD_COND = (_DEJAVU + "DejaVuSansCondensed-Bold.ttf"
                  if os.path.exists(_DEJAVU + "DejaVuSansCondensed-Bold.ttf") else FONT_BOLD)
FONT_MONO_BOLD = (_DEJAVU + "DejaVuSansMono-Bold.ttf"
                  if os.path.exists(_DEJAVU + "DejaVuSansMono-Bold.ttf") else FONT_JP)

# The game's palette, shared by every picture so they read as one set.
INK = (0.05, 0.06, 0.16)          # near-black navy for outlines and shadows
NAVY = (0.09, 0.11, 0.30)
GOLD_TOP = (1.00, 0.95, 0.62)
GOLD_BOTTOM = (0.98, 0.64, 0.12)
ICE_TOP = (1.00, 1.00, 1.00)
ICE_BOTTOM = (0.62, 0.86, 1.00)


def hex_rgb(value):
    """'#rrggbb' -> floats 0..1."""
    value = value.lstrip("#")
    return tuple(int(value[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def canvas(w, h):
    """A transparent supersampled canvas for a w x h picture."""
    return np.zeros((h * SS, w * SS, 4), np.float32)


def grid(shape):
    """Pixel-centre coordinates (x, y) of a supersampled canvas, in final pixels."""
    h, w = shape[0], shape[1]
    ys = (np.arange(h, dtype=np.float32) + 0.5) / SS
    xs = (np.arange(w, dtype=np.float32) + 0.5) / SS
    return np.meshgrid(xs, ys)


def paint(dst, mask, colour, opacity=1.0):
    """Composites a colour (rgb tuple or HxWx3 array) through a 0..1 mask over dst."""
    a = np.clip(mask, 0.0, 1.0)[..., None] * opacity
    rgb = np.asarray(colour, np.float32)
    dst[..., :3] = rgb * a + dst[..., :3] * (1.0 - a)
    dst[..., 3:4] = a + dst[..., 3:4] * (1.0 - a)


def over(dst, src):
    """Premultiplied 'src over dst', in place."""
    dst[:] = src + dst * (1.0 - src[..., 3:4])


def vertical_gradient(shape, top, bottom, y0=None, y1=None):
    """An HxWx3 colour array running from top to bottom between rows y0 and y1 (final pixels)."""
    h, w = shape[0], shape[1]
    y0 = 0.0 if y0 is None else y0
    y1 = h / SS if y1 is None else y1
    ys = (np.arange(h, dtype=np.float32) + 0.5) / SS
    t = np.clip((ys - y0) / max(y1 - y0, 1e-6), 0.0, 1.0)[:, None, None]
    top = np.asarray(top, np.float32)
    bottom = np.asarray(bottom, np.float32)
    col = top * (1.0 - t) + bottom * t
    return np.broadcast_to(col, (h, w, 3)).copy()


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def disc(shape, cx, cy, r):
    """Mask of a disc (final-pixel units); the supersampling smooths its edge."""
    x, y = grid(shape)
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    return (d <= r).astype(np.float32)


def ring(shape, cx, cy, r_out, r_in):
    x, y = grid(shape)
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    return ((d <= r_out) & (d >= r_in)).astype(np.float32)


def rounded_rect(shape, x0, y0, x1, y1, r):
    """Mask of a rectangle [x0, x1) x [y0, y1) with corner radius r (final pixels)."""
    x, y = grid(shape)
    cx = np.clip(x, x0 + r, x1 - r)
    cy = np.clip(y, y0 + r, y1 - r)
    inside = (x >= x0) & (x < x1) & (y >= y0) & (y < y1)
    corner = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return (inside & corner).astype(np.float32)


def segment(shape, x0, y0, x1, y1, width):
    """Mask of a line segment with round caps."""
    x, y = grid(shape)
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = np.clip(((x - x0) * dx + (y - y0) * dy) / max(length2, 1e-6), 0.0, 1.0)
    d = np.sqrt((x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2)
    return (d <= width / 2.0).astype(np.float32)


def _gauss_kernel(sigma):
    radius = max(1, int(np.ceil(sigma * 3.0)))
    k = np.exp(-0.5 * (np.arange(-radius, radius + 1, dtype=np.float64) / sigma) ** 2)
    return (k / k.sum()).astype(np.float32), radius


def blur(mask, sigma):
    """Separable Gaussian blur of a 2-D mask; sigma in final pixels."""
    s = sigma * SS
    if s <= 0:
        return mask.copy()
    k, r = _gauss_kernel(s)
    out = np.pad(mask, ((0, 0), (r, r)), mode="constant")
    out = sum(k[i] * out[:, i:i + mask.shape[1]] for i in range(len(k)))
    out = np.pad(out, ((r, r), (0, 0)), mode="constant")
    out = sum(k[i] * out[i:i + mask.shape[0], :] for i in range(len(k)))
    return out.astype(np.float32)


def shift(mask, dx, dy):
    """Moves a mask by (dx, dy) final pixels, filling with 0."""
    dx, dy = int(round(dx * SS)), int(round(dy * SS))
    out = np.zeros_like(mask)
    h, w = mask.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        mask[max(-dy, 0):h - max(dy, 0), max(-dx, 0):w - max(dx, 0)]
    return out


def text_mask(shape, text, font_path, size, cx=None, cy=None, x=None, y=None,
              stroke=0.0, anchor="mm", spacing=0.0):
    """Mask of a text line at the given final-pixel size.

    Placed by its anchor (PIL anchor codes, default: the middle of the ink's
    box). stroke widens every glyph by that many final pixels. spacing adds
    final pixels between letters (drawn letter by letter).
    """
    h, w = shape[0], shape[1]
    img = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(font_path, int(round(size * SS)))
    sw = int(round(stroke * SS))
    px = (cx if cx is not None else x) * SS
    py = (cy if cy is not None else y) * SS
    if spacing == 0.0:
        if anchor == "mm":
            # Centre the ink itself, not the font's line box, so caps sit in the middle.
            l, t, r, b = draw.textbbox((0, 0), text, font=font, anchor="ls", stroke_width=sw)
            draw.text((px - (l + r) / 2.0, py - (t + b) / 2.0), text, font=font, fill=255,
                      anchor="ls", stroke_width=sw, stroke_fill=255)
        else:
            draw.text((px, py), text, font=font, fill=255, anchor=anchor,
                      stroke_width=sw, stroke_fill=255)
    else:
        advances = [font.getlength(ch) for ch in text]
        total = sum(advances) + spacing * SS * (len(text) - 1)
        l, t, r, b = draw.textbbox((0, 0), text, font=font, anchor="ls", stroke_width=sw)
        pen = px - total / 2.0
        base = py - (t + b) / 2.0
        for ch, adv in zip(text, advances):
            draw.text((pen, base), ch, font=font, fill=255, anchor="ls",
                      stroke_width=sw, stroke_fill=255)
            pen += adv + spacing * SS
    return np.asarray(img, np.float32) / 255.0


def ink_box(mask):
    """(x0, y0, x1, y1) of the mask's ink in final pixels."""
    ys, xs = np.nonzero(mask > 0.01)
    return xs.min() / SS, ys.min() / SS, (xs.max() + 1) / SS, (ys.max() + 1) / SS


def downsample(arr):
    """Box-filters a supersampled canvas to its final size."""
    h, w = arr.shape[0] // SS, arr.shape[1] // SS
    return arr.reshape(h, SS, w, SS, arr.shape[2]).mean(axis=(1, 3))


def to_image(arr, opaque=False):
    """A final-size premultiplied array -> 8-bit RGBA PIL image."""
    a = np.clip(arr[..., 3:4], 0.0, 1.0)
    rgb = np.where(a > 1e-6, arr[..., :3] / np.maximum(a, 1e-6), 0.0)
    if opaque:
        a = np.ones_like(a)
    out = np.concatenate([np.clip(rgb, 0.0, 1.0), a], axis=2)
    return Image.fromarray(np.round(out * 255.0).astype(np.uint8), "RGBA")


def save(img, path):
    """Writes an RGBA PNG without any time or text chunk, so the bytes are reproducible
    (images_png.py: unfiltered rows, which the game decodes fastest)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = img.convert("RGBA")
    with open(path, "wb") as f:
        f.write(images_png.encode_rgba(img.size[0], img.size[1], img.tobytes()))


def finish(arr, opaque=False):
    """Downsample and convert in one go."""
    return to_image(downsample(arr), opaque=opaque)


def styled_text(dst, text, font_path, size, cx, cy, top, bottom, outline=INK,
                outline_width=3.0, shadow=0.55, shadow_offset=(2.5, 3.5), glow=None,
                spacing=0.0, highlight=0.35):
    """Sign lettering: soft drop shadow, dark outline, vertical gradient fill, and a
    light sheen over the upper half of each letter. glow=(rgb, sigma, strength)
    adds a coloured halo behind everything."""
    shape = dst.shape
    fill = text_mask(shape, text, font_path, size, cx=cx, cy=cy, spacing=spacing)
    body = text_mask(shape, text, font_path, size, cx=cx, cy=cy, stroke=outline_width,
                     spacing=spacing)
    x0, y0, x1, y1 = ink_box(fill)
    if glow is not None:
        rgb, sigma, strength = glow
        paint(dst, np.clip(blur(body, sigma) * strength, 0, 1), rgb)
    if shadow > 0:
        paint(dst, blur(shift(body, *shadow_offset), 2.0), INK, shadow)
    paint(dst, body, outline)
    paint(dst, fill, vertical_gradient(shape, top, bottom, y0, y1))
    if highlight > 0:
        # A soft band of light across the upper part of the letters.
        x, y = grid(shape)
        band = (1.0 - smoothstep(y0 + (y1 - y0) * 0.30, y0 + (y1 - y0) * 0.52, y)) * highlight
        paint(dst, fill * band, (1.0, 1.0, 1.0))
    return (x0, y0, x1, y1)
