"""Signal primitives for the audio generator: notes, envelopes, oscillators,
filters, stereo placement and effects, all on numpy float64 arrays.

Everything here is deterministic: noise comes from seeded PCG64 generators and
no routine depends on the clock or on the machine. Music is rendered into a
circular buffer (see Loop), so every tail that runs past the end lands on the
beginning and the file loops without a seam.
"""

import numpy as np

SR = 44100
TAU = 2.0 * np.pi

_NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_number(name):
    """'A4' -> 69, 'C#5' -> 73, 'Bb3' -> 58 (MIDI numbering)."""
    step = _NOTE_STEPS[name[0].upper()]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def hz(note):
    """Frequency of a MIDI note number or a note name."""
    if isinstance(note, str):
        note = note_number(note)
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def parse_line(text, start=0.0):
    """A melody line 'E5:1 D5:.5 r:.5 ...' into (beat, beats, note) tuples.

    'r' is a rest; durations are in beats. The start beat offsets the line.
    """
    out = []
    beat = start
    for token in text.split():
        name, length = token.split(":")
        length = float(length)
        if name != "r":
            out.append((beat, length, note_number(name)))
        beat += length
    return out


def rng(seed):
    return np.random.default_rng(seed)


def seconds(n):
    return np.arange(n) / SR


# ---------------------------------------------------------------------------
# Envelopes


def adsr(gate, attack, decay, sustain, release, curve=1.0):
    """An ADSR envelope for a note held `gate` seconds.

    The attack rises as a raised-cosine quarter (no corner, so no click), the
    decay falls exponentially towards `sustain`, and the release falls
    exponentially from wherever the gate ended, to six time constants, with a
    short cosine taper at the very end so the note stops at exactly zero.
    """
    attack = max(attack, 0.0005)
    n_gate = max(1, int(round(gate * SR)))
    n_rel = max(8, int(round(release * 6.0 * SR)))
    t = seconds(n_gate)
    rise = np.clip(t / attack, 0.0, 1.0)
    rise = np.sin(0.5 * np.pi * rise) ** curve
    fall = sustain + (1.0 - sustain) * np.exp(-np.maximum(t - attack, 0.0) / max(decay, 1e-4))
    body = np.where(t < attack, rise, fall)
    level = body[-1]
    tr = seconds(n_rel)
    tail = level * np.exp(-tr / max(release, 1e-4))
    taper = min(n_rel, int(0.004 * SR))
    tail[-taper:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, np.pi, taper))
    return np.concatenate([body, tail])


def perc(length, attack, decay):
    """Percussive envelope: smooth attack, exponential decay, zero at the end."""
    n = max(2, int(length * SR))
    t = seconds(n)
    a = max(attack, 0.0003)
    env = np.where(t < a, np.sin(0.5 * np.pi * np.clip(t / a, 0, 1)), np.exp(-(t - a) / decay))
    return env * fade_edges(n, 0.0, min(0.01, length * 0.2))


def fade_edges(n, fade_in, fade_out):
    """A gain curve of n samples with cosine fade-in and fade-out (seconds)."""
    g = np.ones(n)
    a = min(n, int(fade_in * SR))
    b = min(n, int(fade_out * SR))
    if a > 1:
        g[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, a))
    if b > 1:
        g[-b:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, np.pi, b))
    return g


def glide(n, start, end, time_const):
    """Exponential glide from `start` to `end` (any unit) over n samples."""
    t = seconds(n)
    return end + (start - end) * np.exp(-t / time_const)


# ---------------------------------------------------------------------------
# Oscillators


def phase_of(freq, n, phase0=0.0):
    """Running phase in radians for a constant or per-sample frequency."""
    if np.isscalar(freq):
        return phase0 + TAU * freq * seconds(n)
    return phase0 + TAU * np.cumsum(freq) / SR


def vibrato(n, rate, depth_semitones, delay):
    """Frequency factor for a vibrato that fades in after `delay` seconds."""
    t = seconds(n)
    ramp = np.clip((t - delay) / 0.25, 0.0, 1.0)
    return 2.0 ** (depth_semitones * ramp * np.sin(TAU * rate * t) / 12.0)


def lowpass_gain(freq, cutoff, order=2, resonance=0.0):
    """Magnitude of a Butterworth-like low-pass with an optional peak.

    Used to shape harmonic series directly, so additive voices get a swept
    filter without aliasing or per-sample loops.
    """
    ratio = freq / cutoff
    g = 1.0 / np.sqrt(1.0 + ratio ** (2 * order))
    if resonance:
        g = g + resonance * np.exp(-((np.log2(np.maximum(ratio, 1e-6))) / 0.18) ** 2)
    return g


def additive(f0, n, shape="saw", cutoff=None, order=2, resonance=0.0,
             freq_factor=None, phase0=0.0, max_harmonics=64):
    """A band-limited saw, square or triangle built from its harmonics.

    `cutoff` may be a number or a per-sample array (a filter sweep); each
    harmonic gets the filter's gain at its own frequency. Harmonics above
    0.45 * SR are never generated, so nothing folds back.
    """
    if freq_factor is None:
        base = phase_of(f0, n, phase0)
    else:
        base = phase_of(f0 * freq_factor, n, phase0)
    out = np.zeros(n)
    top = int(min(max_harmonics, (0.45 * SR) // f0))
    peak_cut = np.max(cutoff) if cutoff is not None and not np.isscalar(cutoff) else cutoff
    coarse = None
    if cutoff is not None and not np.isscalar(cutoff):
        # A filter sweep moves slowly next to the audio: work out the gains
        # every 32 samples and interpolate, which is much cheaper.
        coarse = np.arange(0, n + 32, 32)
        coarse_cut = np.asarray(cutoff, dtype=float)[np.minimum(coarse, n - 1)]
        frac = np.arange(32) / 32.0
    # Harmonic k is the imaginary part of z**k: one complex multiply per
    # harmonic instead of a sine, much faster on long pads.
    z1 = np.exp(1j * base)
    zk = np.ones(n, dtype=complex)
    for k in range(1, top + 1):
        zk *= z1
        if shape == "saw":
            amp = 1.0 / k
        elif shape == "square":
            if k % 2 == 0:
                continue
            amp = 1.0 / k
        elif shape == "triangle":
            if k % 2 == 0:
                continue
            amp = 1.0 / (k * k)
        else:
            raise ValueError(shape)
        if cutoff is not None:
            if peak_cut is not None and lowpass_gain(k * f0, peak_cut, order, resonance) * amp < 2e-4:
                break
            if coarse is None:
                gain = lowpass_gain(k * f0, cutoff, order, resonance)
            else:
                g = lowpass_gain(k * f0, coarse_cut, order, resonance)
                gain = (g[:-1, None] + (g[1:] - g[:-1])[:, None] * frac).ravel()[:n]
            out += amp * gain * zk.imag
        else:
            out += amp * zk.imag
    return out


def fm(carrier, ratio, index, n, phase0=0.0):
    """Two-operator FM: sin(carrier + index(t) * sin(ratio * carrier)).

    `index` may be a per-sample array (a decaying index gives the bright
    strike and mellow ring of bells and electric pianos).
    """
    if np.isscalar(carrier):
        # The audible sidebands reach about carrier * (1 + ratio * (index + 2));
        # keep them below 18 kHz so high bells do not fold back as whistles.
        limit = max(0.05, (18000.0 / carrier - 1.0) / ratio - 2.0)
        index = np.minimum(index, limit)
    ph = phase_of(carrier, n, phase0)
    mod = np.sin(ratio * ph)
    return np.sin(ph + index * mod)


def noise(n, seed):
    return rng(seed).uniform(-1.0, 1.0, n)


# ---------------------------------------------------------------------------
# Filters. They run in the frequency domain on the exact response of an RBJ
# biquad, which is fast in numpy; with circular=True the convolution wraps,
# which is what a loop wants.


def biquad_coeffs(kind, f0, q=0.707, gain_db=0.0):
    w0 = TAU * f0 / SR
    alpha = np.sin(w0) / (2.0 * q)
    cw = np.cos(w0)
    a_lin = 10.0 ** (gain_db / 40.0)
    if kind == "lowpass":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "highpass":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "bandpass":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * a_lin, -2 * cw, 1 - alpha * a_lin]
        a = [1 + alpha / a_lin, -2 * cw, 1 - alpha / a_lin]
    elif kind == "lowshelf":
        s = 2 * np.sqrt(a_lin) * alpha
        b = [a_lin * ((a_lin + 1) - (a_lin - 1) * cw + s),
             2 * a_lin * ((a_lin - 1) - (a_lin + 1) * cw),
             a_lin * ((a_lin + 1) - (a_lin - 1) * cw - s)]
        a = [(a_lin + 1) + (a_lin - 1) * cw + s,
             -2 * ((a_lin - 1) + (a_lin + 1) * cw),
             (a_lin + 1) + (a_lin - 1) * cw - s]
    elif kind == "highshelf":
        s = 2 * np.sqrt(a_lin) * alpha
        b = [a_lin * ((a_lin + 1) + (a_lin - 1) * cw + s),
             -2 * a_lin * ((a_lin - 1) + (a_lin + 1) * cw),
             a_lin * ((a_lin + 1) + (a_lin - 1) * cw - s)]
        a = [(a_lin + 1) - (a_lin - 1) * cw + s,
             2 * ((a_lin - 1) - (a_lin + 1) * cw),
             (a_lin + 1) - (a_lin - 1) * cw - s]
    else:
        raise ValueError(kind)
    return np.array(b) / a[0], np.array(a) / a[0]


def biquad_response(stages, nfft):
    """Complex response at the rfft bins of a cascade of biquad stages."""
    z1 = np.exp(-1j * TAU * np.arange(nfft // 2 + 1) / nfft)
    z2 = z1 * z1
    h = np.ones(nfft // 2 + 1, dtype=complex)
    for kind, f0, q, g in stages:
        b, a = biquad_coeffs(kind, f0, q, g)
        h *= (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)
    return h


def filt(x, *stages, circular=False, tail=0.3):
    """Run x (1-D, or 2-D with channels in rows) through biquad stages.

    Each stage is (kind, freq, q) or (kind, freq, q, gain_db). A one-shot
    sound gets `tail` seconds of room for the filter's ring before the
    response wraps; a loop filters circularly.
    """
    stages = [s if len(s) == 4 else (s[0], s[1], s[2], 0.0) for s in stages]
    x = np.asarray(x, dtype=float)
    n = x.shape[-1]
    nfft = n if circular else _fft_size(n + int(tail * SR))
    h = biquad_response(stages, nfft)
    y = np.fft.irfft(np.fft.rfft(x, nfft) * h, nfft)
    return y[..., :n]


def _fft_size(n):
    size = 1
    while size < n:
        size *= 2
    return size


def onepole_sweep_lowpass(x, cutoff):
    """A time-varying one-pole low-pass (cutoff per sample) for one-shot sounds.

    Only used on short effects, where a plain loop is affordable and a moving
    filter is the point.
    """
    c = np.exp(-TAU * np.asarray(cutoff, dtype=float) / SR) * np.ones(len(x))
    y = np.empty(len(x))
    state = 0.0
    for i in range(len(x)):
        state = (1.0 - c[i]) * x[i] + c[i] * state
        y[i] = state
    return y


# ---------------------------------------------------------------------------
# Stereo, effects and levels


def pan(mono, position):
    """Constant-power pan: -1 left, 0 centre, +1 right; returns 2 x n."""
    angle = (position + 1.0) * np.pi / 4.0
    return np.vstack([mono * np.cos(angle), mono * np.sin(angle)])


def reverb_ir(length, decay_low, decay_high, seed, predelay=0.012, width=1.0):
    """A synthetic stereo room: dense noise decaying faster in the highs.

    The two channels use independent noise (a wide image); `width` blends
    them towards mono. Early reflections are a handful of sparse taps.
    """
    n = int(length * SR)
    t = seconds(n)
    out = np.zeros((2, n))
    g = rng(seed)
    for ch in range(2):
        lo = g.standard_normal(n) * np.exp(-t * 6.9 / decay_low)
        hi = g.standard_normal(n) * np.exp(-t * 6.9 / decay_high)
        lo = filt(lo, ("lowpass", 900.0, 0.6), tail=0.0)
        hi = filt(hi, ("highpass", 900.0, 0.6), ("lowpass", 7000.0, 0.6), tail=0.0)
        out[ch] = lo + 0.6 * hi
    mono = out.mean(axis=0)
    out = width * out + (1.0 - width) * mono
    out *= fade_edges(n, 0.004, 0.05)
    pre = int(predelay * SR)
    out = np.concatenate([np.zeros((2, pre)), out], axis=1)
    for i in range(8):
        tap = int((0.007 + 0.0045 * i + 0.003 * g.random()) * SR)
        if tap < out.shape[1]:
            out[i % 2, tap] += 0.35 * (0.8 ** i)
    return out / np.sqrt(np.sum(out ** 2) / 2.0)


def convolve(x, ir, circular=False):
    """Stereo convolution of x (2 x n) with ir (2 x m)."""
    n = x.shape[1]
    if circular:
        nfft = n
        irp = np.zeros((2, n))
        m = min(n, ir.shape[1])
        irp[:, :m] = ir[:, :m]
        return np.fft.irfft(np.fft.rfft(x, n) * np.fft.rfft(irp, n), n)
    nfft = _fft_size(n + ir.shape[1])
    y = np.fft.irfft(np.fft.rfft(x, nfft) * np.fft.rfft(ir, nfft), nfft)
    return y[:, :n + ir.shape[1]]


def pingpong_delay(x, delay, feedback, damp_hz, circular=False, tail=2.0):
    """A ping-pong echo (first repeat right, then left, ...), wet only.

    Solved in the frequency domain as the steady state of the feedback loop;
    on a loop that is exactly the sound of the echo having run for ever.
    """
    n = x.shape[1]
    nfft = n if circular else _fft_size(n + int(tail * SR))
    d = int(round(delay * SR))
    w = TAU * np.arange(nfft // 2 + 1) / nfft
    lp = biquad_response([("lowpass", damp_hz, 0.6, 0.0)], nfft)
    e = np.exp(-1j * w * d) * lp
    mono = np.fft.rfft(x.mean(axis=0), nfft)
    # Repeats alternate sides: odd ones right, even ones left.
    loop = 1.0 / (1.0 - (feedback * e) ** 2)
    right = mono * e * loop
    left = mono * feedback * e * e * loop
    out = np.vstack([np.fft.irfft(left, nfft), np.fft.irfft(right, nfft)])
    return out if circular else out[:, :n + int(tail * SR)]


def fit(x, n):
    """Cut or zero-pad the last axis to n samples."""
    if x.shape[-1] >= n:
        return x[..., :n]
    pad = [(0, 0)] * (x.ndim - 1) + [(0, n - x.shape[-1])]
    return np.pad(x, pad)


def db(v):
    return 10.0 ** (v / 20.0)


def normalise(x, peak_db):
    peak = np.max(np.abs(x))
    return x * (db(peak_db) / peak) if peak > 0 else x


def soft_clip(x, drive):
    """Gentle saturation that keeps small signals linear."""
    return np.tanh(x * drive) / drive


def _largest_factor(n):
    p, big = 2, 1
    while p * p <= n:
        while n % p == 0:
            big, n = p, n // p
        p += 1
    return max(big, n)


def _smooth_length(ideal):
    """A whole number of samples within 0.1 % of `ideal` whose prime factors
    are all small, so the FFTs over the whole loop stay fast."""
    spread = max(1, int(ideal * 0.001))
    centre = int(round(ideal))
    candidates = range(centre - spread, centre + spread + 1)
    return min(candidates, key=lambda m: (_largest_factor(m), abs(m - ideal)))


class Loop:
    """A stereo circular buffer: notes past the end wrap to the start.

    Rendering into it is the same as playing the piece twice and keeping the
    second pass, so every release, echo and reverb tail of the last bars
    already sounds under the first bar and the loop point is seamless.
    """

    def __init__(self, bpm, beats):
        self.spb = _smooth_length(60.0 / bpm * SR)   # whole samples per beat
        self.n = self.spb * beats
        self.buses = {}

    def at(self, beat):
        return int(round(beat * self.spb))

    def seconds(self, beats):
        return beats * self.spb / SR

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros((2, self.n))
        return self.buses[name]

    def add(self, bus, beat, sound, position=0.0, gain=1.0):
        """Add a mono (panned) or stereo sound at a beat, wrapping around."""
        sound = np.asarray(sound, dtype=float)
        if sound.ndim == 1:
            sound = pan(sound, position)
        sound = sound * gain
        buf = self.bus(bus)
        start = self.at(beat) % self.n
        m = sound.shape[1]
        pos = 0
        while pos < m:
            room = min(self.n - start, m - pos)
            buf[:, start:start + room] += sound[:, pos:pos + room]
            pos += room
            start = 0


def svf_bandpass_sweep(x, cutoff, q):
    """A state-variable band-pass whose centre moves per sample (swishes).

    A plain loop, so only for short effects.
    """
    cutoff = np.asarray(cutoff, dtype=float) * np.ones(len(x))
    f = 2.0 * np.sin(np.pi * np.minimum(cutoff, SR / 6.0) / SR)
    damp = 1.0 / q
    low = 0.0
    band = 0.0
    y = np.empty(len(x))
    for i in range(len(x)):
        high = x[i] - low - damp * band
        band += f[i] * high
        low += f[i] * band
        y[i] = band
    return y


def room(x, length, decay_low, decay_high, seed, mix):
    """Mono one-shot through a small synthetic room, tail included."""
    ir = reverb_ir(length, decay_low, decay_high, seed, width=0.0)[0]
    n = len(x)
    nfft = _fft_size(n + len(ir))
    wet = np.fft.irfft(np.fft.rfft(x, nfft) * np.fft.rfft(ir, nfft), nfft)[: n + len(ir)]
    dry = np.pad(x, (0, len(ir)))
    return dry + mix * wet * np.max(np.abs(x)) / max(np.max(np.abs(wet)), 1e-12)


def layer(*sounds):
    """Sum sounds of different lengths (mono or stereo), padding the short ones."""
    n = max(x.shape[-1] for x in sounds)
    return sum(fit(x, n) for x in sounds)
