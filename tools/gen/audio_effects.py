"""The ten sound effects (data/se/*.wav), one function each.

Effects that fire often (rotate, addball, buttonpress) are short and soft so
they never tire the ear; the rare ones (countgo, clear, bomb) are bigger.
The play music is in A minor, so the pitched effects keep to its notes
(A, C, E, G and their relatives) and sit well over it.
"""

import numpy as np

import synth as s
import synth_voices as v


def _mallet(note, length, vel, hardness=1.0):
    """A soft marimba-like tone: a sine with its strongly damped 4th partial."""
    f = s.hz(note)
    n = int(length * s.SR)
    t = s.seconds(n)
    body = np.sin(s.phase_of(f, n)) * np.exp(-t / (0.18 * length / 0.3))
    over = np.sin(s.phase_of(f * 3.93, n, 0.4)) * np.exp(-t / 0.015) * 0.35 * hardness
    knock = np.sin(s.phase_of(f * 9.2, n, 1.1)) * np.exp(-t / 0.004) * 0.15 * hardness
    return (body + over + knock) * s.fade_edges(n, 0.0008, 0.02) * vel


def _place(parts, length):
    """Mix (time, sound) pairs into one buffer of at least `length` seconds,
    long enough for every part to ring out (never cut mid-sound)."""
    end = max(int(at * s.SR) + len(sound) for at, sound in parts)
    out = np.zeros(max(int(length * s.SR), end))
    for at, sound in parts:
        k = int(at * s.SR)
        out[k:k + len(sound)] += sound
    return out


def buttonpress():
    """A crisp, friendly 'tock' with a short pitched blip."""
    n = int(0.16 * s.SR)
    t = s.seconds(n)
    f = s.glide(n, 1900.0, 1320.0, 0.008)
    blip = np.sin(s.phase_of(f, n)) * np.exp(-t / 0.035)
    body = np.sin(s.phase_of(660.0, n)) * np.exp(-t / 0.02) * 0.5
    click = s.filt(s.noise(n, 31), ("bandpass", 3200.0, 1.5), tail=0.01) * np.exp(-t / 0.002)
    return (blip * 0.8 + body + click * 0.6) * s.fade_edges(n, 0.0005, 0.03)


def _beep(note, length, vel):
    """The countdown beep: a soft square-ish tone with a short ring."""
    f = s.hz(note)
    env = s.adsr(length, 0.003, 0.5, 0.85, 0.04)
    n = len(env)
    ph = s.phase_of(f, n)
    tone = np.sin(ph) + 0.28 * np.sin(2 * ph) + 0.14 * np.sin(3 * ph) + 0.05 * np.sin(5 * ph)
    return tone * env * vel


def countnum():
    """One short A5 beep for 3, 2 and 1."""
    x = _beep("A5", 0.13, 1.0)
    return s.room(x, 0.25, 0.2, 0.1, 41, 0.15)


def countgo():
    """The start signal: the beep an octave up, held longer, with a bright
    A-major chime ringing on over it."""
    beep = _beep("A6", 0.32, 0.7)
    chime = s.layer(*[v.bell(s.note_number(n), 0.05, 0.8, decay=0.5, release=0.15) * g
                      for n, g in (("A6", 1.0), ("C#7", 0.6), ("E7", 0.55), ("A7", 0.35))])
    sparkle = _place([(0.03 * i, v.pluck(s.note_number(n), 0.05, 0.3))
                      for i, n in enumerate(("E7", "A7", "C#8"))], 0.9)
    x = _place([(0.0, beep), (0.0, chime * 0.5), (0.0, sparkle)], 1.1)
    return s.room(x, 0.6, 0.5, 0.25, 42, 0.2)


def pause():
    """Two soft mallet notes a fifth apart (E5, B5): a neutral 'hold on'."""
    x = _place([(0.0, _mallet("E5", 0.35, 0.8)), (0.075, _mallet("B5", 0.4, 0.75))], 0.55)
    return s.room(x, 0.3, 0.25, 0.12, 43, 0.15)


def return_():
    """Leaving for the title: three mallet notes stepping down over a soft
    falling swish."""
    n = int(0.35 * s.SR)
    swish = s.svf_bandpass_sweep(s.noise(n, 44), s.glide(n, 3500.0, 700.0, 0.1), 3.0)
    swish *= s.perc(0.35, 0.05, 0.1) * 0.35
    notes = [(0.0, "B5"), (0.07, "G5"), (0.14, "E5")]
    x = _place([(at, _mallet(nm, 0.4, 0.75)) for at, nm in notes] + [(0.0, swish)], 0.7)
    return s.room(x, 0.35, 0.3, 0.15, 45, 0.15)


def bomb():
    """Game over: a heavy thud with a roaring burst that darkens as it dies
    away, a few crackles and a low rumble."""
    length = 2.2
    n = int(length * s.SR)
    t = s.seconds(n)
    sub = np.sin(s.phase_of(s.glide(n, 110.0, 30.0, 0.12), n)) * np.exp(-t / 0.45)
    burst = s.noise(n, 51)
    cutoff = 150.0 + 5000.0 * np.exp(-t / 0.12)
    roar = s.onepole_sweep_lowpass(s.onepole_sweep_lowpass(burst, cutoff), cutoff)
    roar *= (1.0 - np.exp(-t / 0.004)) * np.exp(-t / 0.5) * 3.0
    rumble = s.filt(s.noise(n, 52), ("lowpass", 120.0, 0.7), tail=0.05)
    rumble *= np.exp(-t / 0.9) * (1.0 - np.exp(-t / 0.08)) * 6.0
    g = s.rng(53)
    crackle = np.zeros(n)
    for _ in range(40):
        at = int(g.uniform(0.02, 0.7) * s.SR)
        crackle[at] += g.uniform(-1.0, 1.0) * np.exp(-at / s.SR / 0.3)
    crackle = s.filt(crackle, ("bandpass", 2500.0, 1.0), tail=0.01) * 4.0
    x = s.soft_clip(sub * 1.2 + roar + rumble + crackle, 1.6)
    x = s.filt(x, ("highpass", 25.0, 0.7), tail=0.05)
    return x * s.fade_edges(n, 0.0005, 0.4)


def addball():
    """A soft water-drop 'plop': a sine sweeping quickly upwards."""
    n = int(0.16 * s.SR)
    t = s.seconds(n)
    f = 300.0 * 2.0 ** (1.5 * (1.0 - np.exp(-t / 0.035)))
    x = np.sin(s.phase_of(f, n)) * np.exp(-t / 0.045) * (1.0 - np.exp(-t / 0.004))
    x += 0.15 * np.sin(s.phase_of(2 * f, n)) * np.exp(-t / 0.02)
    return x * s.fade_edges(n, 0.001, 0.03)


def _brass(note, gate, vel, seed):
    """A bright synth brass: detuned saws, filter swelling open then settling."""
    f = s.hz(note)
    env = s.adsr(gate, 0.02, 0.25, 0.75, 0.25)
    n = len(env)
    t = s.seconds(n)
    cutoff = 900.0 + 3500.0 * (1.0 - np.exp(-t / 0.03)) * np.exp(-t / 0.4) + 1200.0 * (t > 0)
    vib = s.vibrato(n, 5.5, 0.12, 0.25)
    g = s.rng(seed)
    x = sum(s.additive(f * 2.0 ** (c / 1200.0), n, "saw", cutoff=cutoff, freq_factor=vib,
                       phase0=g.random() * s.TAU, max_harmonics=30)
            for c in (-6.0, 0.0, 6.0)) / 3.0
    return x * env * vel


def clear():
    """The fanfare for a cleared game: a rising C-major call (G4 C5 E5 G5)
    landing on a held C chord, with bells sparkling over the top."""
    call = [(0.0, "G4", 0.09), (0.1, "C5", 0.09), (0.2, "E5", 0.09), (0.3, "G5", 0.16)]
    parts = [(at, _brass(s.note_number(n), g, 0.8, 60 + i)) for i, (at, n, g) in enumerate(call)]
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        parts.append((0.5, _brass(s.note_number(n), 1.1, 0.7, 70 + i)))
    parts.append((0.5, v.soft_bass(s.note_number("C3"), 1.1, 1.2)))
    for i, n in enumerate(("C7", "E7", "G7", "C8", "G7", "E7")):
        parts.append((0.5 + 0.07 * i, v.bell(s.note_number(n), 0.05, 0.6 - 0.05 * i, decay=0.7, release=0.2)))
    x = _place(parts, 2.3)
    x = s.room(x, 1.0, 0.9, 0.4, 61, 0.25)
    return x * s.fade_edges(len(x), 0.0, 0.3)


def rotate():
    """A quick airy swish upwards, with a faint pitched 'fwip'."""
    length = 0.18
    n = int(length * s.SR)
    t = s.seconds(n)
    centre = 800.0 * 2.0 ** (2.3 * t / length)
    swish = s.svf_bandpass_sweep(s.noise(n, 81), centre, 2.2)
    swish = s.filt(swish, ("lowpass", 6500.0, 0.7), tail=0.01)   # airy, not hissy
    swish *= np.sin(np.pi * np.clip(t / length, 0, 1)) ** 1.5
    fwip = np.sin(s.phase_of(600.0 * 2.0 ** (t / length), n)) * np.exp(-t / 0.05) * 0.12
    return (swish + fwip) * s.fade_edges(n, 0.002, 0.02)


def drop():
    """Matched balls falling away: a bright pop, then a chime tumbling down
    through E7 C7 A6 E6 with a soft falling glide beneath."""
    n = int(0.05 * s.SR)
    t = s.seconds(n)
    pop = np.sin(s.phase_of(s.glide(n, 1400.0, 500.0, 0.01), n)) * np.exp(-t / 0.012)
    pop *= s.fade_edges(n, 0.0005, 0.01)
    chimes = [(0.02 + 0.055 * i, v.bell(s.note_number(nm), 0.04, 0.75 - 0.08 * i, decay=0.35,
                              release=0.08))
              for i, nm in enumerate(("E7", "C7", "A6", "E6"))]
    m = int(0.35 * s.SR)
    tm = s.seconds(m)
    fall = np.sin(s.phase_of(1200.0 * 2.0 ** (-1.6 * tm / 0.35), m)) * s.perc(0.35, 0.01, 0.1)
    x = _place([(0.0, pop * 0.8), (0.0, fall * 0.25)] + [(at, c * 0.6) for at, c in chimes], 0.9)
    return s.room(x, 0.4, 0.35, 0.15, 91, 0.2)


EFFECTS = [
    ("buttonpress", buttonpress),
    ("countnum", countnum),
    ("countgo", countgo),
    ("pause", pause),
    ("return", return_),
    ("bomb", bomb),
    ("addball", addball),
    ("clear", clear),
    ("rotate", rotate),
    ("drop", drop),
]


def render(name_and_fn):
    name, fn = name_and_fn
    x = fn()
    # Drop the inaudible end of long tails (below -60 dB of the peak) and
    # let what is left fade out smoothly.
    loud = np.nonzero(np.abs(x) > np.max(np.abs(x)) * s.db(-60.0))[0]
    x = x[: loud[-1] + 1]
    x = x * s.fade_edges(len(x), 0.0005, min(0.1, 0.2 * len(x) / s.SR))
    return s.normalise(x, -1.0)
