#!/usr/bin/env bash
# Plays through every scene of the game in a real window on a virtual display
# (Xvfb), driven from outside with real mouse and keyboard events, the way a
# player would: title -> normal game (Space, rotations, pause, resume, game
# over) -> result with a name typed on the on-screen keyboard -> ranking with
# that name -> title -> practice -> tutorial -> bonus pages both ways -> idle
# -> ranking with a ranking file that cannot be written (its box, OK, then
# clicks on the game again) -> idle into the demo -> quit. The game runs from a
# folder that holds only the program and a freshly packed data.arc (and gets a
# fresh ranking.dat); scripts/window_common.sh sets it up and has the probes.
#
# Presses are mostly held longer than a frame; おまけ is clicked with a press
# and release sent back to back, shorter than any frame, as input tools send
# them. Fails when a screen does not come, a message box other than the
# expected one appears, the game dies, or it does not end with 0.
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
check_name=acceptance
display_number="${VANTREL_ACCEPT_DISPLAY:-}"
# shellcheck source=scripts/window_common.sh
source "$root/scripts/window_common.sh"
window_start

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

# Press and release back to back: the game reads its buttons once a frame and
# still takes a click that came and went between two reads.
quick_click 320 400
wait_for "bonus pages after a quick click" -- bonus_idle
walk_bonus_pages
click 320 440
wait_for "title after the bonus pages" -- title_idle

# The ranking button with a ranking that cannot be written: without
# ranking.dat the ranking screen writes the default one, and a folder where
# its temporary file goes makes that fail (also for root). The kit's box shows
# over the game; after OK the game must have the focus back and take clicks.
rm -f "$game_dir/ranking.dat"
mkdir "$game_dir/ranking.dat.tmp"
click 125 400
end=$((SECONDS + timeout_default))
box=""
until [ -n "$box" ]; do
  kill -0 "$game" 2>/dev/null || fail "the game ended (see $out/game.log)"
  [ "$SECONDS" -lt "$end" ] || fail "no box about the failed ranking write"
  sleep 0.05
  box="$(other_windows | head -n 1)"
done
sleep 0.2   # drawn
shot ranking_write_failure_box
box_x=0 box_y=0 box_width=0 box_height=0
while IFS='=' read -r field value; do
  case "$field" in
    X) box_x=$value ;;
    Y) box_y=$value ;;
    WIDTH) box_width=$value ;;
    HEIGHT) box_height=$value ;;
  esac
done < <(xdotool getwindowgeometry --shell "$box")
# OK sits centred, its middle 29 pixels above the box's lower edge.
click $((box_x + box_width / 2)) $((box_y + box_height - 29))
end=$((SECONDS + 5))
until no_message_box; do
  [ "$SECONDS" -lt "$end" ] || fail "the box did not close on OK"
  sleep 0.05
done
rmdir "$game_dir/ranking.dat.tmp"
wait_for "ranking screen after OK on the box" -- ranking_from_title
shot ranking_after_box
click 320 455
wait_for "title after the ranking (the game takes clicks after the box)" -- title_idle

# Idle: the demo starts by itself after 15 seconds.
xdotool mousemove 630 10
wait_for "demo" 40 -- demo
shot demo
key Escape
wait_for "title after the demo" -- title_idle

quit_from_title
shot_count="$(ls "$out"/*.png | wc -l)"
echo "acceptance: passed ($shot_count screenshots in $out)"
