#!/usr/bin/env bash
# Plays one normal game in a real window on a virtual display (Xvfb), the way
# a person would: clicks the start button, calls balls with Space and clicks
# balls, until the game ends on the result screen. Screenshots of the window go
# to the folder given (default /tmp/vantrel-window-check), and the sound the
# game sends to its audio device is written there too (SDL's disk driver), so
# both can be looked at and listened to.
#
# Needs a built game (./run.sh or cmake --build build --target vantrel) and the
# packages xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vantrel-window-check}"
mkdir -p "$out"
display=":${VANTREL_CHECK_DISPLAY:-97}"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"

rm -f "$out"/audio.raw "$out"/*.png
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" ./build/vantrel &
game=$!

window=""
for _ in $(seq 50); do
  window="$(xdotool search --name "Vantrel Ver1.28" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window"; exit 1; }
sleep 2
# The game samples the buttons once a frame, as a person's click lasts longer
# than that; hold each press for a tenth of a second.
press() { xdotool mousemove --window "$window" "$1" "$2" mousedown "$3"; sleep 0.1; xdotool mouseup "$3"; }
shot() { import -window root -crop 640x480+0+0 "$out/$1.png" 2>/dev/null || import -window "$window" "$out/$1.png"; }
xdotool windowmove "$window" 0 0
# No window manager runs on the virtual display: give the window the input
# focus ourselves, as a click would under a desktop.
xdotool windowfocus --sync "$window"
sleep 0.5
shot title

# The start button of the title.
press 125 320 1
sleep 6.5
shot countdown_over
# Play: Space calls the next ball, right clicks on the upper levels rotate (a
# left click would also leave the result screen once the game is over).
for i in $(seq 60); do
  xdotool keydown space; sleep 0.1; xdotool keyup space
  x=$(( 200 + (i * 53) % 240 ))
  y=$(( 30 + (i % 3) * 50 ))
  press "$x" "$y" 3
  sleep 0.05
  [ "$i" -eq 10 ] && shot playing
done
sleep 4
shot result
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
# The recorded mix (16-bit stereo): its loudness, and how many samples hit
# full scale, which a mix with headroom never does.
python3 - "$out/audio.raw" <<'PY'
import array, math, sys
a = array.array("h")
with open(sys.argv[1], "rb") as f:
    a.frombytes(f.read())
clipped = sum(1 for s in a if s >= 32767 or s <= -32767)
rms = math.sqrt(sum(s * s for s in a) / max(len(a), 1))
print(f"audio: {len(a) // 2 / 44100:.1f} s, peak {max(map(abs, a), default=0) / 32768:.3f} of full scale,"
      f" {clipped} samples at full scale, RMS {20 * math.log10(max(rms, 1) / 32768):.2f} dBFS")
PY
echo "screenshots and audio.raw in $out"
