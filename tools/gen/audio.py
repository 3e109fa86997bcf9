#!/usr/bin/python3
"""Writes Vantrel's music and sound effects, synthesised from code.

    /usr/bin/python3 tools/gen/audio.py

writes data/bgm/nogame.ogg (menu), data/bgm/game.ogg (play) and the ten
effects data/se/<name>.wav. Needs python3-numpy and oggenc (vorbis-tools).
The output is the same, byte for byte, on every run: all noise is seeded and
oggenc runs with a fixed serial number and quality.
"""

import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__

import numpy as np  # noqa: E402

import audio_effects  # noqa: E402
import audio_game  # noqa: E402
import audio_menu  # noqa: E402
import synth  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OGG_QUALITY = "3"


def to_pcm16(x):
    """Float samples (channels in rows, or mono) to interleaved 16-bit bytes."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    ints = np.clip(np.round(x.T * 32767.0), -32768, 32767).astype("<i2")
    return ints.tobytes()


def write_wav(path, x):
    """A plain RIFF WAVE: a 16-byte PCM 'fmt ' chunk and one 'data' chunk."""
    channels = 1 if np.ndim(x) == 1 else np.shape(x)[0]
    data = to_pcm16(x)
    block = channels * 2
    fmt = struct.pack("<HHIIHH", 1, channels, synth.SR, synth.SR * block, block, 16)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def write_ogg(path, x):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write_wav(wav, x)
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", "1", "-o", path, wav],
                       check=True)


def main():
    bgm = os.path.join(ROOT, "data", "bgm")
    se = os.path.join(ROOT, "data", "se")
    os.makedirs(bgm, exist_ok=True)
    os.makedirs(se, exist_ok=True)

    for name, module in (("nogame", audio_menu), ("game", audio_game)):
        x = module.render()
        path = os.path.join(bgm, name + ".ogg")
        write_ogg(path, x)
        print("%-28s %6.2f s" % (os.path.relpath(path, ROOT), x.shape[1] / synth.SR))

    for entry in audio_effects.EFFECTS:
        x = audio_effects.render(entry)
        path = os.path.join(se, entry[0] + ".wav")
        write_wav(path, x)
        print("%-28s %6.2f s" % (os.path.relpath(path, ROOT), len(x) / synth.SR))


if __name__ == "__main__":
    main()
