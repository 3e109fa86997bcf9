#!/usr/bin/env bash
# The scripted modes in a real window on a virtual display (Xvfb): the title's
# ルール説明 button plays the tutorial (screenshots of its screens, then Escape
# back to the title), and the title left alone for 15 s starts a demo, which
# is watched for a while. Screenshots go to the folder given (default
# /tmp/vantrel-script-check); look at them afterwards.
#
# Needs a built game (./run.sh or cmake --build build --target vantrel) and the
# packages xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vantrel-script-check}"
mkdir -p "$out"
rm -f "$out"/*.png
display=":${VANTREL_CHECK_DISPLAY:-96}"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
game=""
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"

SDL_AUDIODRIVER=dummy ./build/vantrel &
game=$!

window=""
for _ in $(seq 50); do
  window="$(xdotool search --name "Vantrel Ver1.28" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window"; exit 1; }
xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window"
press() { xdotool mousemove --window "$window" "$1" "$2" mousedown "$3"; sleep 0.1; xdotool mouseup "$3"; }
# A key held for a tenth of a second, so that a frame sees it down.
key() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
shot() { import -window root -crop 640x480+0+0 "$out/$1.png" 2>/dev/null || import -window "$window" "$out/$1.png"; }
sleep 2.5
shot title

# ルール説明 (the third button of the first row).
press 515 320 1
sleep 5
shot tutorial_05s
sleep 12
shot tutorial_17s
sleep 9
shot tutorial_26s
sleep 17
shot tutorial_43s
sleep 13
shot tutorial_56s
key Escape
sleep 2.5
shot back_at_title

# Leave the title alone: after 15 s the demo starts by itself.
xdotool mousemove --window "$window" 600 40
sleep 17
shot demo_start
sleep 25
shot demo_playing
sleep 20
shot demo_later
key Escape
sleep 2.5
shot title_again
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
echo "screenshots in $out"
