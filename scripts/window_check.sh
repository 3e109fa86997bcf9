#!/usr/bin/env bash
# Plays one normal game in a real window on a virtual display (Xvfb), the way
# a person would: clicks the start button, calls balls with Space and clicks
# balls, until the game ends on the result screen. Screenshots of the window go
# to the folder given (default /tmp/vantrel-window-check), and the sound the
# game sends to its audio device is written there too (SDL's disk driver), so
# both can be looked at and listened to.
#
# On the way it measures and prints, in measurements.txt as well: the time from
# the program's exec to the first frame the window shows (several starts, each
# with the machine's load, against the 250 ms target) and to the title's first frame,
# the game's CPU use (per cent of one core) and resident memory while the title
# stands still, and it checks that a second copy shows its error box (a
# screenshot, box.png, with the Japanese text) and ends with -1, that the game
# played in a window a window manager made larger (960x720) answers clicks on
# the buttons it shows, and that destroying the window from outside ends the
# game normally (exit code 0).
#
# Needs a built game (./run.sh or cmake --build build --target vantrel), a C
# compiler (for the small library that notes when frames are shown) and the
# packages xvfb, xdotool, imagemagick and python3 (the audio figures).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vantrel-window-check}"
mkdir -p "$out"
display=":${VANTREL_CHECK_DISPLAY:-97}"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"

rm -f "$out"/audio.raw "$out"/*.png "$out"/measurements.txt
: >"$out/measurements.txt"
note() { echo "$*"; echo "$*" >>"$out/measurements.txt"; }

# Notes the wall-clock time of the first frames shown (SDL's present calls).
cat >"$out/frame_times.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static int shown;
static void note_frame(void) {
    if (++shown > 8) return;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const char* path = getenv("FRAME_TIMES_FILE");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    fclose(f);
}
int SDL_UpdateWindowSurface(void* w) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int r = real(w);
    note_frame();
    return r;
}
void SDL_RenderPresent(void* r) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(r);
    note_frame();
}
C
cc -shared -fPIC -O2 -o "$out/frame_times.so" "$out/frame_times.c" -ldl

# Starts the game with the library that notes its frames. The start time is
# taken in the shell that then becomes the game (exec), with bash's own clock
# (no process in between), so the figure runs from the program's exec.
start_game() {
  rm -f "$out/frame_times.txt" "$out/start_time.txt"
  (
    now=${EPOCHREALTIME/./}
    echo "${now}000" >"$out/start_time.txt"
    FRAME_TIMES_FILE="$out/frame_times.txt" LD_PRELOAD="$out/frame_times.so" \
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" exec ./build/vantrel
  ) &
  game=$!
}
# A frame counts as shown when SDL's present call returns: for the window's
# surface that is the shared-memory picture put to the window and an XSync, so
# the X server has drawn it into the (mapped) window by then. The first one is
# the black frame the window opens with, before the game's loading frame.
frame_ms() {
  local t
  t=$(sed -n "${1}p" "$out/frame_times.txt" 2>/dev/null)
  [ -n "$t" ] && echo $(( (t - $(cat "$out/start_time.txt")) / 1000000 ))
}
# Start-up alone, repeated (VANTREL_CHECK_STARTS, default 5): each start is
# ended once its first frames are shown. The machine's load goes with each
# figure, as it moves them a great deal. The target (under 250 ms) is a
# report, not a pass or fail.
for run in $(seq "${VANTREL_CHECK_STARTS:-5}"); do
  start_game
  for _ in $(seq 100); do
    [ "$(cat "$out/frame_times.txt" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.05
  done
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  note "start-up $run: first frame shown $(frame_ms 1) ms after exec (target under 250 ms)," \
    "loading frame $(frame_ms 2) ms; load $(cut -d' ' -f1-3 /proc/loadavg)"
done
rm -f "$out/audio.raw"

start_game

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
# Positions are given in the game's 640x480 frame and scaled to the window.
scale_num=2; scale_den=2
press() {
  xdotool mousemove --window "$window" $(( $1 * scale_num / scale_den )) $(( $2 * scale_num / scale_den )) mousedown "$3"
  sleep 0.1; xdotool mouseup "$3"
}
shot() { import -window "$window" "$out/$1.png" 2>/dev/null || import -window root "$out/$1.png"; }
xdotool windowmove "$window" 0 0
# No window manager runs on the virtual display: give the window the input
# focus ourselves, as a click would under a desktop.
xdotool windowfocus --sync "$window"
sleep 0.5
shot title

# Start-up: the first frame shown (the black window while the game loads) and
# the fourth (the loading frame, the title's set-up, then the title's first).
if [ -s "$out/frame_times.txt" ]; then
  first=$(frame_ms 1); title=$(frame_ms 4)
  if [ "$first" -lt 250 ]; then verdict="under"; else verdict="NOT under"; fi
  note "first frame shown: $first ms after exec, $verdict the 250 ms target (load $(cut -d' ' -f1-3 /proc/loadavg))"
  [ -n "$title" ] && note "title's first frame: $title ms after exec"
fi

# The still title: CPU time over 8 s and resident memory (the title starts
# its demo after 15 s left alone).
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks); sleep 8; after=$(ticks)
cpu=$(awk -v t=$(( after - before )) -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / 8 }')
rss=$(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$game/status")
note "idle title: ${cpu} % of one core (target at most 6), resident memory ${rss} MB (target at most 60)"

# The rest of the game runs in a window made larger than the game asks for,
# as a window manager may do: 960x720, every click at 1.5 times its place.
xdotool windowsize --sync "$window" 960 720 2>/dev/null || xdotool windowsize "$window" 960 720
scale_num=3
sleep 0.5
shot scaled_title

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
# A second copy: its error box, closed with Enter; it ends with -1 (255).
./build/vantrel &
second=$!
box=""
for _ in $(seq 50); do
  box="$(xdotool search --pid "$second" 2>/dev/null | head -n 1 || true)"
  [ -n "$box" ] && break
  sleep 0.2
done
if [ -n "$box" ]; then
  sleep 0.5
  import -window root "$out/box.png" 2>/dev/null || true
  # Enter reaches the box once it has the focus, which it takes itself on a
  # loaded machine a little later; press again while the copy still runs.
  # xdotool's own failure (the box gone under it) is no failure of the game.
  for _ in $(seq 20); do
    kill -0 "$second" 2>/dev/null || break
    xdotool key Return || true
    sleep 0.5
  done
fi
# A copy that never closes must not hang the check.
kill -0 "$second" 2>/dev/null && { sleep 5; kill "$second" 2>/dev/null || true; }
set +e; wait "$second"; second_exit=$?; set -e
if [ -n "$box" ]; then shown="shown (box.png)"; else shown="NOT shown"; fi
note "second copy: error box $shown, exit code $second_exit (expected 255)"

# The window destroyed from outside: the game ends as after a close, with 0.
xdotool windowclose "$window"
set +e; wait "$game"; game_exit=$?; set -e
note "window destroyed from outside: exit code $game_exit (expected 0)"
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
echo "screenshots, measurements.txt and audio.raw in $out"
