"""The instruments of Vantrel's music and effects.

Each voice takes a MIDI note (or nothing, for drums), a held length in
seconds and a velocity from 0 to 1, and returns a mono array (or a 2 x n
stereo one) that starts and ends at zero. Sounds that carry noise take a seed,
so every hit may differ a little while the output stays reproducible.
"""

import numpy as np

import synth as s


# ---------------------------------------------------------------------------
# Calm voices (menu music)


def electric_piano(note, gate, vel, detune_cents=0.0):
    """A tine electric piano: a 1:1 FM pair for the body, a 1:14 pair for the
    tine's metallic knock, both brighter the harder the key is struck."""
    f = s.hz(note) * 2.0 ** (detune_cents / 1200.0)
    env = s.adsr(gate, 0.002, 1.6, 0.0, 0.35)
    n = len(env)
    t = s.seconds(n)
    index = (0.6 + 1.4 * vel) * np.exp(-t / 0.45) + 0.25
    body = s.fm(f, 1.0, index, n)
    tine_env = np.exp(-t / 0.03) * (0.15 + 0.25 * vel)
    tine = s.fm(f, 14.0, 0.8, n) * tine_env
    # Low notes ring longer on a real instrument; a gentle key-scaled decay.
    ring = np.exp(-t / (1.2 + 1.5 * (72 - min(note, 72)) / 24.0))
    return (body * ring + tine) * env * (0.35 + 0.65 * vel)


def ep_stereo(note, gate, vel):
    """Two slightly detuned pianos, one each side: a chorused, wide piano."""
    a = electric_piano(note, gate, vel, -4.0)
    b = electric_piano(note, gate, vel, +4.0)
    return np.vstack([0.8 * a + 0.2 * b, 0.2 * a + 0.8 * b]) * 0.7  # same length: same envelope


def bell(note, gate, vel, decay=2.2, release=0.5):
    """A glassy FM bell: an inharmonic 1:3.5 strike fading into a pure tone,
    with a soft octave partial for shimmer."""
    f = s.hz(note)
    env = s.adsr(gate, 0.001, decay, 0.0, release)
    n = len(env)
    t = s.seconds(n)
    index = (1.0 + 1.5 * vel) * np.exp(-t / 0.25) + 0.1
    strike = s.fm(f, 3.5, index, n)
    octave = np.sin(s.phase_of(2.0 * f, n, 0.7)) * np.exp(-t / 0.6) * 0.25
    return (strike + octave) * env * (0.4 + 0.6 * vel)


def celesta(note, gate, vel):
    """Melody voice of the menu: the bell over a little piano body."""
    return s.layer(0.65 * bell(note, gate, vel, decay=1.6), 0.55 * electric_piano(note, gate, vel * 0.8))


def warm_pad(notes, gate, vel, cutoff=1100.0, seed=0):
    """A slow string pad: three detuned saws per note through a low-pass
    that breathes slowly, stereo from opposite detunings."""
    env = s.adsr(gate, 0.9, 1.0, 0.85, 1.3)
    n = len(env)
    t = s.seconds(n)
    g = s.rng(seed)
    left = np.zeros(n)
    right = np.zeros(n)
    for note in notes:
        f = s.hz(note)
        sweep = cutoff * (1.0 + 0.25 * np.sin(s.TAU * 0.13 * t + g.random() * s.TAU))
        for cents, side in ((-9.0, 0.8), (0.0, 0.5), (8.0, 0.2)):
            ff = f * 2.0 ** (cents / 1200.0)
            v = s.additive(ff, n, "saw", cutoff=sweep, order=2, phase0=g.random() * s.TAU,
                           max_harmonics=24)
            left += v * side
            right += v * (1.0 - side)
    return np.vstack([left, right]) * env * vel / max(1, len(notes))


def soft_bass(note, gate, vel):
    """A round finger bass: sine with a little second and third harmonic."""
    f = s.hz(note)
    env = s.adsr(gate, 0.008, 0.6, 0.65, 0.12)
    n = len(env)
    t = s.seconds(n)
    ph = s.phase_of(f, n)
    pluck = 0.25 * np.exp(-t / 0.08)
    tone = np.sin(ph) + (0.22 + pluck) * np.sin(2 * ph) + 0.07 * np.sin(3 * ph)
    return tone * env * vel


def shaker(vel, seed):
    n = int(0.09 * s.SR)
    x = s.noise(n, seed)
    x = s.filt(x, ("highpass", 5500.0, 0.7), ("lowpass", 11000.0, 0.7), tail=0.02)
    env = s.perc(0.09, 0.008, 0.022)
    return x * env * vel


def rim(vel, seed):
    """A soft wooden rim click."""
    n = int(0.12 * s.SR)
    t = s.seconds(n)
    x = s.filt(s.noise(n, seed), ("bandpass", 2200.0, 2.5), tail=0.02) * np.exp(-t / 0.012)
    tone = np.sin(s.phase_of(820.0, n)) * np.exp(-t / 0.025) * 0.6
    return (x * 1.4 + tone) * s.fade_edges(n, 0.0005, 0.01) * vel


def soft_kick(vel):
    n = int(0.4 * s.SR)
    t = s.seconds(n)
    f = s.glide(n, 120.0, 55.0, 0.04)
    x = np.sin(s.phase_of(f, n)) * np.exp(-t / 0.16)
    return x * s.fade_edges(n, 0.002, 0.03) * vel


# ---------------------------------------------------------------------------
# Lively voices (play music)


def kick(vel, seed):
    """A punchy kick: a falling sine with a soft click on top."""
    n = int(0.45 * s.SR)
    t = s.seconds(n)
    f = s.glide(n, 170.0, 55.0, 0.028)   # settles on A1, the key note
    body = np.sin(s.phase_of(f, n)) * np.exp(-t / 0.2)
    click = s.filt(s.noise(n, seed), ("lowpass", 3500.0, 0.7), tail=0.01) * np.exp(-t / 0.003)
    x = s.soft_clip(body * 1.2 + 0.35 * click, 1.5)
    return x * s.fade_edges(n, 0.0005, 0.04) * vel


def snare(vel, seed):
    """Snare and clap together: two drum-head tones, a bright rattle, and
    three quick noise bursts as the hands."""
    n = int(0.35 * s.SR)
    t = s.seconds(n)
    tone = (np.sin(s.phase_of(s.glide(n, 240.0, 185.0, 0.02), n)) * 0.7
            + np.sin(s.phase_of(330.0, n)) * 0.3) * np.exp(-t / 0.05)
    rattle = s.filt(s.noise(n, seed), ("highpass", 1800.0, 0.7), ("lowpass", 9000.0, 0.7),
                    tail=0.02) * np.exp(-t / 0.11)
    clap_src = s.filt(s.noise(n, seed + 1), ("bandpass", 1300.0, 1.2), tail=0.02)
    bursts = np.zeros(n)
    for i, at in enumerate((0.0, 0.009, 0.019)):
        k = int(at * s.SR)
        bursts[k:] += np.exp(-(t[: n - k]) / 0.006) * (0.8 if i < 2 else 1.0)
    clap = clap_src * (bursts + np.exp(-np.maximum(t - 0.019, 0) / 0.07) * (t > 0.019) * 0.6)
    x = tone * 0.9 + rattle * 0.8 + clap * 0.9
    return x * s.fade_edges(n, 0.0005, 0.03) * vel


def _metal(n, seed):
    """The metallic ring of cymbals: six detuned square waves (the classic
    drum-machine recipe), plus noise, all high-passed."""
    ph = [s.phase_of(f, n) for f in (205.3, 304.4, 369.6, 522.7, 540.0, 800.0)]
    sq = sum(np.sign(np.sin(p)) for p in ph) / 6.0
    return sq * 0.6 + s.noise(n, seed) * 0.7


def hat(vel, seed, open_hat=False):
    length = 0.5 if open_hat else 0.08
    decay = 0.16 if open_hat else 0.022
    n = int(length * s.SR)
    x = s.filt(_metal(n, seed), ("highpass", 7000.0, 0.8), ("highpass", 7000.0, 0.8),
               ("highshelf", 10000.0, 0.7, -3.0), tail=0.01)
    return x * s.perc(length, 0.0008, decay) * vel


def crash(vel, seed):
    n = int(2.2 * s.SR)
    x = s.filt(_metal(n, seed), ("highpass", 4200.0, 0.7), ("peak", 8000.0, 0.8, 3.0), tail=0.02)
    left = x * s.perc(2.2, 0.001, 0.55)
    right = np.roll(x, 37) * s.perc(2.2, 0.001, 0.55)
    return np.vstack([left, right]) * vel


def synth_bass(note, gate, vel):
    """A plucky saw bass with a resonant filter snapping shut, over a sine
    sub one octave down for weight."""
    f = s.hz(note)
    env = s.adsr(gate, 0.003, 0.25, 0.55, 0.05)
    n = len(env)
    t = s.seconds(n)
    cutoff = 190.0 + (900.0 + 900.0 * vel) * np.exp(-t / 0.07)
    saw = s.additive(f, n, "saw", cutoff=cutoff, order=2, resonance=0.45, max_harmonics=60)
    sub = np.sin(s.phase_of(f * 0.5, n)) * 0.5
    return s.soft_clip((saw * 0.9 + sub) * env, 1.3) * vel


def stab(notes, gate, vel, seed=0):
    """Off-beat chord stabs: detuned saws through a closing filter."""
    env = s.adsr(gate, 0.002, 0.16, 0.25, 0.08)
    n = len(env)
    t = s.seconds(n)
    cutoff = 700.0 + 2600.0 * np.exp(-t / 0.06)
    g = s.rng(seed)
    left = np.zeros(n)
    right = np.zeros(n)
    for note in notes:
        f = s.hz(note)
        for cents, side in ((-7.0, 0.85), (7.0, 0.15)):
            v = s.additive(f * 2.0 ** (cents / 1200.0), n, "saw", cutoff=cutoff,
                           phase0=g.random() * s.TAU, max_harmonics=40)
            left += v * side
            right += v * (1.0 - side)
    return np.vstack([left, right]) * env * vel / len(notes)


def lead(note, gate, vel):
    """The play melody: a square and a detuned saw, a touch of filter
    movement on each note and a vibrato that arrives on held notes."""
    f = s.hz(note)
    env = s.adsr(gate, 0.006, 0.3, 0.7, 0.09)
    n = len(env)
    t = s.seconds(n)
    vib = s.vibrato(n, 5.6, 0.18, 0.22)
    cutoff = 2400.0 + 2600.0 * np.exp(-t / 0.12)
    sq = s.additive(f, n, "square", cutoff=cutoff, freq_factor=vib, max_harmonics=40)
    sw = s.additive(f * 1.004, n, "saw", cutoff=cutoff, freq_factor=vib, phase0=1.0,
                    max_harmonics=40)
    return (0.6 * sq + 0.45 * sw) * env * vel


def pluck(note, gate, vel):
    """A short bright FM pluck for sparkling arpeggios."""
    f = s.hz(note)
    env = s.adsr(min(gate, 0.08), 0.001, 0.12, 0.0, 0.12)
    n = len(env)
    t = s.seconds(n)
    index = 2.2 * np.exp(-t / 0.05) + 0.2
    return s.fm(f, 2.0, index, n) * env * vel


def saw_pad(notes, gate, vel, cutoff, seed=0):
    """A wide saw pad; `cutoff` maps note time in seconds to a cutoff curve,
    so a pad can open up over a whole phrase."""
    env = s.adsr(gate, 0.25, 0.5, 0.9, 0.5)
    n = len(env)
    cut = cutoff(s.seconds(n))
    g = s.rng(seed)
    left = np.zeros(n)
    right = np.zeros(n)
    for note in notes:
        f = s.hz(note)
        for cents, side in ((-11.0, 0.9), (0.0, 0.5), (11.0, 0.1)):
            v = s.additive(f * 2.0 ** (cents / 1200.0), n, "saw", cutoff=cut,
                           phase0=g.random() * s.TAU, max_harmonics=40)
            left += v * side
            right += v * (1.0 - side)
    return np.vstack([left, right]) * env * vel / len(notes)
