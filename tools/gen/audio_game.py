"""The play music (data/bgm/game.ogg): an upbeat groove in A minor at 140 BPM.

Twenty-four bars: a main theme (Am F C G Am F G E7), a brighter second theme
(F G Em Am Dm G C C), then a breakdown whose pad opens up over four bars
before the lead comes back and a snare roll leads into the top again.
"""

import numpy as np

import synth as s
import synth_voices as v

BPM = 140
BARS = 24

AM = (33, [57, 60, 64])
F = (41, [57, 60, 65])
C = (36, [55, 60, 64])
G = (43, [55, 59, 62])
E7 = (40, [56, 59, 62, 64])
EM = (40, [55, 59, 64])
DM = (38, [57, 62, 65])

CHORDS = [
    AM, F, C, G, AM, F, G, E7,
    F, G, EM, AM, DM, G, C, C,
    AM, AM, F, F, C, G, DM, E7,
]

MELODY = " ".join([
    # Main theme.
    "A4:.5 C5:.5 E5:.5 A5:1 G5:.5 E5:.5 C5:.5",
    "F5:1 E5:.5 C5:.5 A4:1 C5:1",
    "E5:.5 G5:.5 C6:1 B5:.5 G5:.5 E5:1",
    "D5:1.5 B4:.5 G4:1 r:1",
    "A4:.5 C5:.5 E5:.5 A5:1 B5:.5 C6:.5 B5:.5",
    "A5:1 F5:.5 A5:.5 C6:1 A5:1",
    "B5:.5 A5:.5 G5:.5 D5:.5 G5:1 B5:1",
    "G#5:1.5 E5:.5 B4:.5 D5:.5 E5:1",
    # Second theme.
    "C6:1.5 A5:.5 F5:1 A5:1",
    "B5:1.5 G5:.5 D5:1 G5:1",
    "B5:.5 C6:.5 B5:.5 G5:.5 E5:1 G5:1",
    "A5:1.5 E5:.5 C5:1 E5:1",
    "F5:1 A5:1 D6:1.5 C6:.5",
    "B5:1 G5:.5 A5:.5 B5:1 D6:1",
    "C6:2 E6:1 D6:.5 C6:.5",
    "E6:1 r:.5 C6:.5 G5:.5 E5:.5 C5:1",
    # Breakdown: the arpeggio carries four bars, then the lead returns.
    "r:16",
    "E5:.5 G5:.5 C6:.5 E6:.5 D6:1 C6:1",
    "B5:1 D6:.5 B5:.5 G5:1 D5:1",
    "F5:.5 A5:.5 D6:1 C6:.5 A5:.5 F5:1",
    "E5:1 G#5:1 B5:1 D6:.5 B5:.5",
])

# Bass: root and octave bouncing in eighths, a fifth near the end of the bar.
BASS_GROOVE = [(0, 0, 1.0), (0.5, 12, 0.7), (1, 0, 0.85), (1.5, 12, 0.7),
               (2, 0, 0.9), (2.5, 12, 0.7), (3, 7, 0.8), (3.5, 12, 0.75)]

ARP = [0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 1, 3, 2, 4, 3, 5]


def breakdown(bar):
    return 16 <= bar < 20


def render():
    song = s.Loop(BPM, BARS * 4)
    beat_s = song.seconds(1)
    human = s.rng(23)
    kicks = []

    for bar in range(BARS):
        b0 = bar * 4
        root, voicing = CHORDS[bar]

        # Drums.
        if not breakdown(bar):
            pattern = [0, 1.5, 2] + ([3.5] if bar % 4 == 3 else [])
            for at in pattern:
                song.add("kick", b0 + at, v.kick(1.0 if at in (0, 2) else 0.8, 300 + bar * 4))
                kicks.append(b0 + at)
        roll = bar == BARS - 1
        snare_hits = [(3, 0.7)] if breakdown(bar) else [(1, 0.9), (3, 0.95)]
        if bar in (7, 15):
            snare_hits += [(3.5, 0.45), (3.75, 0.6)]
        if bar == 19:
            snare_hits += [(2 + i * 0.25, 0.25 + 0.05 * i) for i in range(8) if i != 4]
        if roll:
            snare_hits = [(1, 0.9)] + [(2 + i * 0.25, 0.35 + 0.08 * i) for i in range(8)]
        for at, vel in snare_hits:
            song.add("snare", b0 + at, v.snare(vel, 500 + bar * 16 + int(at * 4)), position=0.05)
        for step in range(16 if bar >= 8 and not breakdown(bar) else 8):
            at = step * (0.25 if bar >= 8 and not breakdown(bar) else 0.5)
            off = (at * 2) % 2 == 1
            if at % 1 == 0:
                vel = 0.45
            elif off:
                vel = 0.75
            else:
                vel = 0.28
            if breakdown(bar):
                vel *= 0.7
            if bar % 2 == 1 and at == 3.5 and not breakdown(bar):
                song.add("hats", b0 + at, v.hat(0.6, 900 + bar * 32 + step, open_hat=True),
                         position=0.3)
                continue
            song.add("hats", b0 + at, v.hat(vel + 0.08 * human.random(), 900 + bar * 32 + step),
                     position=0.3)
        if bar in (0, 8, 20):
            song.add("crash", b0, v.crash(0.55, 1500 + bar))

        # Bass.
        if breakdown(bar):
            song.add("bass", b0, v.synth_bass(root, 3.8 * beat_s, 0.6))
        else:
            for at, interval, vel in BASS_GROOVE:
                song.add("bass", b0 + at, v.synth_bass(root + interval, 0.38 * beat_s, vel))

        # Chords: off-beat stabs in the themes, a rising pad in the breakdown.
        if breakdown(bar):
            since = (bar - 16) * 4 * beat_s
            total = 16 * beat_s

            def rise(t, since=since, total=total):
                return 350.0 * 2.0 ** (4.0 * np.clip((since + t) / total, 0.0, 1.0))

            song.add("pad", b0, v.saw_pad(voicing + [voicing[0] + 12], 4 * beat_s, 0.8, rise,
                                          seed=40 + bar))
        else:
            for at in (0.5, 1.5, 2.5, 3.5):
                song.add("stab", b0 + at, v.stab(voicing, 0.22 * beat_s, 0.8, seed=60 + bar))
            if 8 <= bar < 16:
                song.add("pad", b0, v.saw_pad(voicing, 4 * beat_s, 0.35,
                                              lambda t: 1400.0 + 0 * t, seed=80 + bar))

        # Sparkling arpeggio in the second theme and from the breakdown on.
        if bar >= 8:
            tones = [n + 12 for n in voicing[:3]] + [n + 24 for n in voicing[:3]]
            for step in range(16):
                note = tones[ARP[step] % len(tones)]
                vel = (0.6 if step % 4 == 0 else 0.4) + 0.1 * human.random()
                if breakdown(bar):
                    vel *= 1.2
                song.add("arp", b0 + step * 0.25, v.pluck(note, 0.2 * beat_s, vel),
                         position=-0.35 if step % 2 else 0.35)

    for beat, length, note in s.parse_line(MELODY):
        gate = length * beat_s * (0.75 if length <= 0.5 else 0.9)
        vel = 0.8 - 0.15 * max(0, note - 84) / 4.0
        song.add("lead", beat, v.lead(note, gate, vel), position=-0.05)

    return mix(song, kicks)


def duck_curve(song, kicks, depth, recover):
    """Gain that dips on every kick and recovers: the pumping of the groove."""
    n = song.n
    t = s.seconds(n)
    g = np.ones(n)
    shape_len = int(recover * 5 * s.SR)
    shape = 1.0 - depth * np.exp(-t[:shape_len] / recover)
    attack = int(0.004 * s.SR)
    shape[:attack] = np.linspace(1.0, shape[attack], attack)
    for beat in kicks:
        start = song.at(beat) % n
        idx = (start + np.arange(shape_len)) % n
        g[idx] = np.minimum(g[idx], shape)
    return g


def mix(song, kicks):
    b = song.buses
    beat_s = song.seconds(1)
    duck = duck_curve(song, kicks, 0.45, 0.09)

    drums = b["kick"] * 0.95 + b["snare"] * 0.55 + b["hats"] * 0.45 + b["crash"] * 0.22
    music = (b["bass"] * 0.55 * duck + b["stab"] * 0.42 * duck + b["pad"] * 0.32 * duck
             + b["lead"] * 0.5 + b["arp"] * 0.16)
    dry = s.filt(drums + music, ("highpass", 25.0, 0.7), ("highshelf", 9000.0, 0.7, 1.5),
                 circular=True)

    send = b["snare"] * 0.35 + b["lead"] * 0.4 + b["arp"] * 0.3 + b["stab"] * 0.3 + b["pad"] * 0.4
    room = s.reverb_ir(1.8, 1.3, 0.7, seed=9, predelay=0.012)
    wet = s.convolve(send, room, circular=True)
    wet = s.filt(wet, ("highpass", 250.0, 0.7), circular=True)

    echo = s.pingpong_delay(b["lead"] * 0.5 + b["arp"] * 0.4, 0.75 * beat_s, 0.35, 4000.0,
                            circular=True)

    out = dry + wet * 0.2 + echo * 0.16
    out = s.soft_clip(out / np.max(np.abs(out)) * 1.3, 1.3)
    out = s.filt(out, ("highpass", 20.0, 0.7), circular=True)   # no DC from the saturation
    return s.normalise(out, -1.5)
