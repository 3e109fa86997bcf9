"""The balls: shaded spheres with a mark per colour, and the grey game-over ball."""

import numpy as np

from images_common import (INK, blur, canvas, disc, finish, grid, hex_rgb, paint,
                           ring, segment, shift, smoothstep)

# The four ball colours, far apart in lightness as well as hue so that they stay
# apart for colour-blind players: red (dark), yellow (very light), green (light),
# blue (dark, but a different hue axis from red). Each also carries its own mark.
BALL_COLOURS = [hex_rgb("#d8352a"), hex_rgb("#f7d73a"), hex_rgb("#25c08c"), hex_rgb("#3768e6")]
BALL_MARKS = ["dot", "star", "cross", "ring"]
# White marks on the darker balls, a deep amber on yellow and a deep green on green.
MARK_COLOURS = [(1.0, 0.96, 0.92), hex_rgb("#6a4000"), hex_rgb("#053d28"), (0.95, 0.97, 1.0)]
GREY = hex_rgb("#80838f")

LIGHT = np.array([-0.52, -0.72, 0.46], np.float32)
LIGHT /= np.linalg.norm(LIGHT)


def _mix(a, b, t):
    return tuple(x * (1.0 - t) + y * t for x, y in zip(a, b))


def sphere(dst, cx, cy, r, colour, gloss=1.0, shadow=0.35):
    """Paints a lit sphere of radius r centred on (cx, cy), with a soft contact shadow."""
    shape = dst.shape
    if shadow > 0:
        paint(dst, blur(shift(disc(shape, cx, cy, r * 0.96), r * 0.06, r * 0.11), r * 0.07),
              INK, shadow)
    x, y = grid(shape)
    nx, ny = (x - cx) / r, (y - cy) / r
    d2 = nx * nx + ny * ny
    nz = np.sqrt(np.clip(1.0 - d2, 0.0, 1.0))
    diffuse = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0.0, 1.0)
    base = np.asarray(colour, np.float32)
    dark = base * 0.42
    rgb = dark + (base * 1.08 - dark) * diffuse[..., None] ** 0.9
    # Light bounced up from below, along the lower rim.
    bounce = np.clip(ny, 0, 1) * smoothstep(0.55, 1.0, np.sqrt(d2)) * 0.35
    rgb = rgb + (np.asarray(_mix(base, (1, 1, 1), 0.35)) - rgb) * bounce[..., None]
    # A broad soft sheen and a small sharp glint.
    h = np.array([LIGHT[0], LIGHT[1], LIGHT[2] + 1.0])
    h /= np.linalg.norm(h)
    glint = np.clip(nx * h[0] + ny * h[1] + nz * h[2], 0.0, 1.0)
    sheen = glint ** 12 * 0.30 * gloss + glint ** 90 * 0.85 * gloss
    rgb = rgb + (1.0 - rgb) * sheen[..., None]
    # A thin darker edge so a ball stands out on white lines and on its neighbours.
    edge = smoothstep(0.86, 1.0, np.sqrt(d2)) * 0.55
    rgb = rgb * (1.0 - edge[..., None] * 0.6)
    paint(dst, disc(shape, cx, cy, r), np.clip(rgb, 0, 1))


def star_mask(shape, cx, cy, r_out, r_in, points=5):
    """A filled star with its first point upwards."""
    x, y = grid(shape)
    ang = np.arctan2(x - cx, -(y - cy))             # 0 at 12 o'clock, clockwise
    dist = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    sector = 2 * np.pi / points
    a = np.mod(ang + sector / 2, sector) - sector / 2   # angle from the nearest point
    # Radius of the star's outline at angle a: the line between a point (r_out at 0)
    # and the next notch (r_in at sector/2).
    p1 = np.array([r_out, 0.0])
    p2 = np.array([r_in * np.cos(sector / 2), r_in * np.sin(sector / 2)])
    aa = np.abs(a)
    ux, uy = np.cos(aa), np.sin(aa)
    # Intersect the ray (ux, uy) with the line p1-p2.
    ex, ey = p2 - p1
    denom = ux * ey - uy * ex
    t = (p1[0] * ey - p1[1] * ex) / denom
    return (dist <= t).astype(np.float32)


def mark_mask(shape, kind, cx, cy, size):
    """The small symbol that tells a colour apart without its hue."""
    if kind == "dot":
        return disc(shape, cx, cy, size * 0.36)
    if kind == "ring":
        return ring(shape, cx, cy, size * 0.48, size * 0.26)
    if kind == "cross":
        arm = size * 0.48
        w = size * 0.27
        return np.maximum(segment(shape, cx - arm, cy, cx + arm, cy, w),
                          segment(shape, cx, cy - arm, cx, cy + arm, w))
    if kind == "star":
        return star_mask(shape, cx, cy + size * 0.04, size * 0.64, size * 0.28)
    raise ValueError(kind)


def ball(dst, cx, cy, r, index, with_mark=True):
    """One game ball: colours 0-3 with their marks, 4 the grey game-over ball."""
    if index == 4:
        # Matte and unmarked: a ball that has gone out.
        sphere(dst, cx, cy, r, GREY, gloss=0.4)
        return
    sphere(dst, cx, cy, r, BALL_COLOURS[index])
    if with_mark:
        size = r * 0.76
        m = mark_mask(dst.shape, BALL_MARKS[index], cx + r * 0.04, cy + r * 0.10, size)
        paint(dst, m, MARK_COLOURS[index], 0.9)


def make_balls():
    """balls.png: 150x30, five 30x30 cells: red, yellow, green, blue, grey.
    Drawn centred on each ball's place with transparency; the corners stay clear."""
    dst = canvas(150, 30)
    for i in range(5):
        ball(dst, i * 30 + 14.6, 14.4, 13.4, i)
    return finish(dst)
