#!/usr/bin/env bash
# Plays through every scene of the game in a real window on a virtual display
# (Xvfb), driven from outside with real mouse and keyboard events, the way a
# player would: title -> normal game (Space, rotations, pause, resume, game
# over) -> result with a name typed on the on-screen keyboard -> ranking with
# that name -> title -> practice -> tutorial -> bonus pages both ways -> idle
# into the demo -> quit. The game runs from a folder that holds only the
# program and a freshly packed data.arc (and gets a fresh ranking.dat).
#
# Each screen is recognised by probe points of our own pictures (read from
# data/image and compared where the picture is opaque), polled with a timeout;
# no screen is waited for by a fixed sleep. Presses are held long enough for a
# frame's once-per-frame poll of the buttons. Fails when a screen does not
# come, a message box appears, the game dies, or it does not end with 0.
#
#   scripts/acceptance.sh [build folder] [output folder]
#
# Screenshots of each screen go to the output folder (default
# <build>/acceptance). VANTREL_ACCEPT_DISPLAY picks the display number; by
# default Xvfb takes a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$(cd "${1:-build}" && pwd)"
out="${2:-$build/acceptance}"
hold=0.25          # a held press spans at least one frame on a loaded machine
timeout_default=30  # seconds for a screen to come

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "acceptance: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
cmake --build "$build" --target vantrel vantrel_pack vantrel_screen_probe >/dev/null
probe="$build/tools/vantrel_screen_probe"
art_dir="$root/data/image"

rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
game=""
xvfb=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The game's folder: the program and the data packed afresh, nothing else.
mkdir -p "$work/game" "$work/fb" "$work/xdg"
chmod 700 "$work/xdg"
cp "$build/vantrel" "$work/game/"
"$build/tools/vantrel_pack" "$root/data" "$work/game/data.arc" >/dev/null

# Xvfb keeps its screen as an XWD file in fbdir, which the probe reads.
if [ -n "${VANTREL_ACCEPT_DISPLAY:-}" ]; then
  display=":$VANTREL_ACCEPT_DISPLAY"
  Xvfb "$display" -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
else
  Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
fi
fb="$work/fb/Xvfb_screen0"
for _ in $(seq 100); do
  if [ -z "${display:-}" ] && [ -s "$work/display" ]; then display=":$(head -n 1 "$work/display")"; fi
  [ -n "${display:-}" ] && [ -s "$fb" ] && xdpyinfo -display "$display" >/dev/null 2>&1 && break
  kill -0 "$xvfb" 2>/dev/null || { echo "acceptance: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
export DISPLAY="$display"
export XDG_RUNTIME_DIR="$work/xdg"   # the game's single-instance lock, ours alone

(cd "$work/game" && SDL_AUDIODRIVER=dummy exec ./vantrel) >"$out/game.log" 2>&1 &
game=$!

step=0
fail() {
  echo "acceptance: FAILED at step $step: $*"
  "$probe" "$fb" png "$out/failed.png" 2>/dev/null || true
  echo "acceptance: screen as it stood: $out/failed.png; the game's output: $out/game.log"
  exit 1
}

window=""
for _ in $(seq 150); do
  window="$(xdotool search --name '^Vantrel Ver1\.28$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$game" 2>/dev/null || fail "the game ended before its window opened"
  sleep 0.1
done
[ -n "$window" ] || fail "no game window"
root_window="$(xwininfo -root | awk '/Window id:/ {print $4}')"
root_window=$((root_window))
# No window manager runs here: place the window and give it the focus, as a
# desktop would.
xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# --- probes -----------------------------------------------------------------

# art IMAGE X Y [SX SY SW SH]: the picture (or its part) is on the screen at
# (X, Y) on at least 80% of its sampled opaque points.
art() {
  local m n
  read -r m n < <("$probe" "$fb" art "$art_dir/$1" "${@:2}" 2>/dev/null) || return 1
  [ "${n:-0}" -ge 8 ] && [ $((m * 10)) -ge $((n * 8)) ]
}
# A button picture's normal (0) or highlighted (1) cell, its left strip only
# (the caption sits in the middle).
button() { art button.png "$2" $(($3 - 40 * $1)) 0 $((40 * $1)) 30 40; }
pixel_is() { [ "$("$probe" "$fb" pixel "$1" "$2" 2>/dev/null)" = "$3" ]; }
bright() { "$probe" "$fb" bright "$@" 2>/dev/null || echo 0; }
area_sum() { "$probe" "$fb" sum "$@" 2>/dev/null || echo none; }

# Any visible window but the game's and the root is a message box.
no_message_box() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" = "$window" ] || [ "$w" = "$root_window" ] || return 1
  done
}

check_alive() {
  kill -0 "$game" 2>/dev/null || fail "the game ended (see $out/game.log)"
  no_message_box || { "$probe" "$fb" png "$out/message_box.png" 2>/dev/null || true; fail "a message box appeared"; }
}

# wait_for TEXT [SECONDS] -- COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local what="$1" limit="$timeout_default"
  shift
  if [ "$1" != "--" ]; then limit="$1"; shift; fi
  shift
  local end=$((SECONDS + limit))
  while ! "$@"; do
    check_alive
    [ "$SECONDS" -lt "$end" ] || fail "no $what within ${limit}s"
    sleep 0.05
  done
}

shot() {
  step=$((step + 1))
  "$probe" "$fb" png "$(printf '%s/%02d_%s.png' "$out" "$step" "$1")"
  echo "acceptance: $1"
}

click() {  # click X Y [BUTTON]
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool mousedown "${3:-1}"
  sleep "$hold"
  xdotool mouseup "${3:-1}"
  sleep 0.05
}
key() {
  xdotool keydown "$1"
  sleep "$hold"
  xdotool keyup "$1"
  sleep 0.05
}

# --- scenes -------------------------------------------------------------------

play_line() { pixel_is 3 255 FF0000 && pixel_is 636 256 FF0000; }
title_idle() { art title.png 70 50 && button 0 50 300 && button 0 440 380; }
normal_game() { play_line && ! art back.png 0 0 420 440 180 20; }
practice() { play_line && art back.png 0 0 420 440 180 20; }
paused() { art pause.png 160 50 && button 0 120 180; }
resumed() { play_line && ! art pause.png 160 50; }
game_over() { art gameover.png 50 78; }
result_placed() { art result.png 220 0 && art smallkbd.png 15 225 && art bigkbd.png 540 265 0 0 80 40; }
ranking_from_result() { art ranking.png 200 0 && button 0 140 435 && button 0 350 435; }
tutorial() {
  if [ -f "$art_dir/tutorialframe.png" ]; then
    play_line && art tutorialframe.png 150 310 0 0 8 128
  else
    play_line
  fi
}
bonus_idle() { art omake.png 230 0 && button 0 245 420; }
no_prev_button() { art back.png 0 0 50 420 30 40; }
demo() { play_line && art demoplay.png 140 320; }
game_ended() { ! kill -0 "$game" 2>/dev/null; }

wait_for "title" 60 -- title_idle
shot title

# Normal game: Space calls balls once the countdown is over (the score moves).
click 125 320
wait_for "normal game" -- normal_game
shot normal_game_countdown
score_start="$(area_sum 30 400 110 428)"
score_moved() { [ "$(area_sum 30 400 110 428)" != "$score_start" ]; }
end=$((SECONDS + timeout_default))
until score_moved; do
  check_alive
  [ "$SECONDS" -lt "$end" ] || fail "no ball came with Space"
  key space
done
key space
key space
shot normal_game_playing

key Escape
wait_for "pause menu" -- paused
shot pause_menu
click 195 200
wait_for "game after resume" -- resumed
shot resumed

# Play on: Space and rotations of the upper balls (right and left clicks)
# until the tree reaches the line.
# The game-over picture stands for 2 seconds; should a slow machine let it
# pass between two looks, the result screen that follows shows the end.
end=$((SECONDS + 120))
i=0
until game_over || result_placed; do
  check_alive
  [ "$SECONDS" -lt "$end" ] || fail "no game over"
  key space
  i=$((i + 1))
  case $((i % 4)) in
    1) click 320 28 3 ;;
    3) click 320 28 1 ;;
  esac
done
if game_over; then
  shot game_over
else
  echo "acceptance: (the game-over picture had gone before it was looked at)"
fi

wait_for "result with the name keyboard" -- result_placed
shot result
name_before="$(bright 100 186 560 204 200)"
# あかさたなはまや: hiragana keys of the first row, right to left.
for column in 12 11 10 9 8 7 6 5; do
  click $((35 + 40 * column)) 245
done
typed() { [ $(($(bright 100 186 560 204 200) - name_before)) -ge 60 ]; }
wait_for "the typed name" 5 -- typed
shot result_name_typed
click 580 445

wait_for "ranking screen" -- ranking_from_result
shot ranking
# The typed name is wider than any name of the default ranking, which ends by
# x 200; some row shows text beyond.
name_shown() {
  local row y
  for row in 0 1 2 3 4 5 6 7 8 9; do
    y=$((80 + 35 * row))
    [ "$(bright 204 $((y + 5)) 380 $((y + 25)) 200)" -ge 20 ] && return 0
  done
  return 1
}
name_shown || fail "the ranking does not show the typed name"
click 425 455
wait_for "title after the ranking" -- title_idle
shot title_again

click 320 320
wait_for "practice" -- practice
key space
key space
shot practice
key Escape
wait_for "title after practice" -- title_idle

click 515 320
wait_for "tutorial" -- tutorial
shot tutorial
key Escape
wait_for "title after the tutorial" -- title_idle

click 320 400
wait_for "bonus pages" -- bonus_idle
no_prev_button || fail "the first bonus page shows a previous button"
shot bonus_page1
text_area() { area_sum 10 60 629 409; }
page1="$(text_area)"
# turn X: clicks a page button and waits until the turn has ended on a page
# that differs from the one before (neither turning button highlighted).
turn() {
  local before
  before="$(text_area)"
  click "$1" 440
  turned() { [ "$(text_area)" != "$before" ] && ! button 1 50 420 && ! button 1 440 420 && bonus_idle; }
  wait_for "page turn" -- turned
}
turn 515
button 0 50 420 || fail "the second bonus page shows no previous button"
shot bonus_page2
turn 515
shot bonus_page3
turn 125
turn 125
no_prev_button || fail "back on the first bonus page, a previous button is still shown"
[ "$(text_area)" = "$page1" ] || fail "turning back did not show the first page again"
shot bonus_back_to_page1
click 320 440
wait_for "title after the bonus pages" -- title_idle

# Idle: the demo starts by itself after 15 seconds.
xdotool mousemove 630 10
wait_for "demo" 40 -- demo
shot demo
key Escape
wait_for "title after the demo" -- title_idle

click 515 400
end=$((SECONDS + timeout_default))
until game_ended; do
  no_message_box || fail "a message box appeared"
  [ "$SECONDS" -lt "$end" ] || fail "the game did not end after the quit button"
  sleep 0.05
done
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with $status"
shot_count="$(ls "$out"/*.png | wc -l)"
echo "acceptance: passed ($shot_count screenshots in $out)"
