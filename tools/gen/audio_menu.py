"""The menu music (data/bgm/nogame.ogg): a calm piece in D major at 88 BPM.

Sixteen bars in two halves. The first half is a bell melody over a rippling
electric-piano arpeggio, a string pad and a sparse bass; the second half
brings a fuller bass line, a soft kick and a rim click. Bar 16 ends on A,
which resolves into the D of bar 1 when the piece loops.
"""

import numpy as np

import synth as s
import synth_voices as v

BPM = 88
BARS = 16

# (bass note, voicing) per half bar: a tuple of two entries splits the bar.
D_MAJ9 = (38, [54, 57, 61, 64])
B_M11 = (47, [54, 57, 62, 64])
G_MAJ9 = (43, [54, 57, 59, 62])
A_SUS = (45, [55, 57, 62, 64])
A_SEVEN = (45, [55, 57, 61, 64])
FS_M7 = (42, [52, 57, 61, 66])
E_M9 = (40, [55, 59, 62, 66])
A_SIX = (45, [54, 57, 61, 64])
A_NINE_SUS = (45, [55, 59, 62, 66])

CHORDS = [
    D_MAJ9, B_M11, G_MAJ9, (A_SUS, A_SEVEN),
    FS_M7, B_M11, E_M9, (A_SUS, A_SEVEN),
    G_MAJ9, A_SIX, FS_M7, B_M11,
    E_M9, A_NINE_SUS, G_MAJ9, (A_SUS, A_SEVEN),
]

MELODY = " ".join([
    "A5:1.5 F#5:.5 E5:1 F#5:1",
    "D5:2 r:.5 F#5:.5 E5:.5 D5:.5",
    "B4:1.5 D5:.5 F#5:2",
    "E5:3 r:1",
    "A5:1.5 C#6:.5 B5:1 A5:1",
    "F#5:2 D5:1 E5:1",
    "G5:1.5 F#5:.5 E5:1 D5:1",
    "E5:2 r:1 C#5:.5 E5:.5",
    "D5:1 B4:.5 D5:.5 F#5:2",
    "E5:1 C#5:.5 E5:.5 A5:2",
    "C#6:1.5 B5:.5 A5:1 F#5:1",
    "B5:2 A5:1 F#5:1",
    "G5:1 F#5:.5 E5:.5 D5:1 B4:1",
    "D5:1.5 E5:.5 F#5:2",
    "B5:1.5 A5:.5 F#5:1 D5:1",
    "E5:3 r:1",
])

# The arpeggio walks up the voicing and its octave and back down.
ARP = [0, 1, 2, 3, 4, 3, 2, 1]


def chord_at(bar, beat):
    c = CHORDS[bar]
    if isinstance(c[0], tuple):
        return c[0] if beat < 2 else c[1]
    return c


def render():
    song = s.Loop(BPM, BARS * 4)
    beat_s = song.seconds(1)
    wobble = s.rng(11)   # small, fixed humanising of velocities

    for bar in range(BARS):
        b0 = bar * 4
        second_half = bar >= 8

        # Pad: one chord per bar (two on split bars), held into the next.
        parts = [(0, 4)] if not isinstance(CHORDS[bar][0], tuple) else [(0, 2), (2, 2)]
        for at, length in parts:
            _, voicing = chord_at(bar, at)
            pad = v.warm_pad(voicing + [voicing[-1] + 12] if second_half else voicing,
                             length * beat_s, 0.5, cutoff=1000.0 if second_half else 800.0,
                             seed=100 + bar * 2 + at)
            song.add("pad", b0 + at, pad)

        # Electric piano arpeggio in eighths.
        for step in range(8):
            at = step * 0.5
            _, voicing = chord_at(bar, at)
            tones = voicing + [voicing[0] + 12]
            note = tones[ARP[step]]
            vel = (0.55 if step == 0 else 0.38 if step % 2 == 0 else 0.3) + 0.06 * wobble.random()
            song.add("ep", b0 + at, v.ep_stereo(note, 0.45 * beat_s, vel), gain=1.0)

        # Bass: sparse in the first half, walking a little in the second.
        root = CHORDS[bar][0][0] if isinstance(CHORDS[bar][0], tuple) else CHORDS[bar][0]
        if not second_half:
            line = [(0, 2.5, root, 0.9), (2.5, 1.5, root + 7, 0.7)]
        else:
            nxt = CHORDS[(bar + 1) % BARS]
            nxt_root = nxt[0][0] if isinstance(nxt[0], tuple) else nxt[0]
            approach = nxt_root + (2 if nxt_root < root else -1)
            line = [(0, 1.5, root, 0.95), (1.5, 0.5, root, 0.6), (2, 1.0, root + 7, 0.75),
                    (3, 0.5, root + 12, 0.6), (3.5, 0.5, approach, 0.6)]
        for at, length, note, vel in line:
            song.add("bass", b0 + at, v.soft_bass(note, length * beat_s * 0.95, vel))

        # Percussion: shaker eighths always, rim on 2 and 4, kick in the second half.
        for step in range(8):
            vel = (0.3 if step % 2 == 0 else 0.45) + 0.08 * wobble.random()
            song.add("perc", b0 + step * 0.5, v.shaker(vel, 1000 + bar * 8 + step), position=0.35)
        for at in (1, 3):
            song.add("perc", b0 + at, v.rim(0.35 if second_half else 0.22, 2000 + bar * 2 + at),
                     position=-0.25)
        song.add("kick", b0, v.soft_kick(0.8 if second_half else 0.5))
        if second_half:
            song.add("kick", b0 + 2.5, v.soft_kick(0.55))

        # A high bell answers the melody at the end of every other bar.
        if bar % 2 == 1:
            _, voicing = chord_at(bar, 3.5)
            song.add("bell", b0 + 3.5, v.bell(voicing[-1] + 24, 0.3 * beat_s, 0.45),
                     position=0.6 if bar % 4 == 1 else -0.6)

    for beat, length, note in s.parse_line(MELODY):
        vel = 0.75 if length >= 1 else 0.6
        song.add("mel", beat, v.celesta(note, length * beat_s * 0.9, vel), position=0.05)

    return mix(song)


def mix(song):
    n = song.n
    b = song.buses
    beat_s = song.seconds(1)
    dry = (b["ep"] * 0.55 + b["pad"] * 0.5 + b["bass"] * 0.6 + b["perc"] * 0.8
           + b["kick"] * 0.55 + b["mel"] * 0.8 + b["bell"] * 0.35)
    # Warm the pad and piano a touch, keep the bass clean below them.
    dry = s.filt(dry, ("highpass", 28.0, 0.7), ("peak", 300.0, 0.8, -1.5), circular=True)

    send = b["ep"] * 0.5 + b["pad"] * 0.6 + b["mel"] * 0.7 + b["bell"] * 0.8 + b["perc"] * 0.3
    room = s.reverb_ir(3.2, 2.8, 1.4, seed=7, predelay=0.02)
    wet = s.convolve(send, room, circular=True)
    wet = s.filt(wet, ("highpass", 180.0, 0.7), circular=True)

    echo_src = b["mel"] * 0.6 + b["bell"]
    echo = s.pingpong_delay(echo_src, 0.75 * beat_s, 0.45, 3500.0, circular=True)

    out = dry + wet * 0.28 + echo * 0.22
    out = s.soft_clip(out / np.max(np.abs(out)) * 1.1, 1.2)
    out = s.filt(out, ("highpass", 20.0, 0.7), circular=True)   # no DC from the saturation
    assert out.shape == (2, n)
    return s.normalise(out, -1.5)
