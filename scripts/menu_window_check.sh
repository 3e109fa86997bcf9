#!/usr/bin/env bash
# Walks the title menu in a real window on a virtual display (Xvfb) with real
# mouse events: every title button is clicked and its scene left again, the
# bonus pages are turned both ways, the title is left idle (the mouse moving
# and clicking beside the buttons) until the demo starts by itself, and the
# quit button ends the program, which must exit with 0. Screenshots go to the
# folder given (default /tmp/vantrel-menu-check); look at them afterwards.
#
# Needs a built game (./run.sh or cmake --build build --target vantrel) and the
# packages xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vantrel-menu-check}"
mkdir -p "$out"
rm -f "$out"/*.png
display=":${VANTREL_CHECK_DISPLAY:-98}"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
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
# No window manager runs on the virtual display: give the window the input
# focus ourselves, as a click would under a desktop.
xdotool windowfocus --sync "$window"

# The game samples the buttons once a frame; hold each press a tenth of a second.
press() { xdotool mousemove --window "$window" "$1" "$2" mousedown "${3:-1}"; sleep 0.1; xdotool mouseup "${3:-1}"; }
key() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
shot() { import -window root -crop 640x480+0+0 "$out/$1.png" 2>/dev/null || true; }

# A fade takes 1 s each way: 2.2 s after a click the next scene has faded in.
sleep 2.5; shot 00_title
press 125 320; sleep 6; shot 01_start
key Escape; sleep 0.3; shot 02_paused
press 445 200; sleep 2.2; shot 03_title
press 320 320; sleep 2.2; shot 04_practice
key Escape; sleep 2.2; shot 05_title
press 515 320; sleep 2.2; shot 06_rules
key Escape; sleep 2.2; shot 07_title
press 125 400; sleep 2.2; shot 08_after_ranking
press 320 400; sleep 2.2; shot 09_bonus_page_1
press 515 440; sleep 0.25; shot 10_turning; sleep 1; shot 11_bonus_page_2
press 515 440; sleep 1.2; shot 12_bonus_page_3
press 125 440; sleep 1.2; shot 13_bonus_page_2
press 320 440; sleep 0.5; shot 14_bonus_leaving; sleep 1.2; shot 15_title
# Idle: the mouse moves, a left click beside the buttons, a right click.
for i in $(seq 10); do xdotool mousemove --window "$window" $((100 + i * 40)) 450; sleep 0.5; done
press 220 320; press 10 470 3
sleep 1; shot 16_title_idle
sleep 9.5; shot 17_demo
key Escape; sleep 2; shot 18_title
press 515 400; sleep 1.5; shot 19_quit

for _ in $(seq 30); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then echo "the game did not end after the quit button"; exit 1; fi
status=0
wait "$game" || status=$?
game=""
echo "exit code $status; screenshots in $out"
[ "$status" -eq 0 ]
