#!/usr/bin/env bash
# Walks the title menu in a real window on a virtual display (Xvfb) with real
# mouse and keyboard events: every title button is clicked and its scene left
# again (the normal game through its pause menu, practice, the tutorial, the
# ranking), おまけ is opened several times with quick clicks (press and release
# back to back, shorter than a frame) and left again, the bonus pages are
# turned both ways, the title is left idle (the mouse moving and clicking
# beside the buttons) until the demo starts by itself, and the quit button ends
# the program, which must exit with 0. Every screen it expects is recognised
# with the probes of scripts/window_common.sh, and the check fails when one
# does not come. The game runs in a folder, on a display and with a lock folder
# of its own, so another copy of the game on the machine does not disturb it.
# Screenshots go to the folder given (default /tmp/vantrel-menu-check); look
# at them afterwards.
#
#   scripts/menu_window_check.sh [folder] [build folder]
#
# Needs a built tree (default build) and the packages xvfb, xdotool and
# x11-utils. VANTREL_CHECK_DISPLAY picks the display number; by default Xvfb
# takes a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="${1:-/tmp/vantrel-menu-check}"
build="$(cd "${2:-build}" && pwd)"
check_name="menu check"
display_number="${VANTREL_CHECK_DISPLAY:-}"
# shellcheck source=scripts/window_common.sh
source "$root/scripts/window_common.sh"
window_start
quick_rounds=5

# The play takes Escape only once its countdown is over: Escape is pressed
# until the screen it leads to comes (pressed again only while it has not).
escape_until() { "$@" || { key Escape; "$@"; }; }

wait_for "title" 60 -- title_idle
shot title

click 125 320
wait_for "normal game" -- normal_game
shot normal_game
wait_for "pause menu" -- escape_until paused
shot paused
click 445 200
wait_for "title after the pause menu's タイトルへ" -- title_idle
shot title_after_game

click 320 320
wait_for "practice" -- practice
shot practice
wait_for "title after practice" -- escape_until title_idle

click 515 320
wait_for "tutorial" -- tutorial
shot tutorial
wait_for "title after the tutorial" -- escape_until title_idle

click 125 400
wait_for "ranking screen" -- ranking_from_title
shot ranking
click 320 455
wait_for "title after the ranking" -- title_idle
shot title_after_ranking

# おまけ and back with quick clicks, a few times over: each must open the pages.
# タイトルへ is clicked once the fade-in is over, when it takes clicks.
for round in $(seq "$quick_rounds"); do
  quick_click 320 400
  wait_for "bonus pages after quick click $round on おまけ" -- bonus_idle
  wait_for "the end of the bonus pages' fade-in" -- settled
  quick_click 320 440
  wait_for "title after quick click $round on タイトルへ" -- title_idle
done
echo "$check_name: $quick_rounds quick clicks on おまけ opened the bonus pages"

click 320 400
wait_for "bonus pages" -- bonus_idle
walk_bonus_pages
click 320 440
wait_for "title after the bonus pages" -- title_idle

# Idle: the mouse moves, a left click beside the buttons and a right click
# leave the title as it is, and the demo starts by itself.
for i in $(seq 10); do
  xdotool mousemove $((100 + i * 40)) 450
  sleep 0.5
done
click 220 320
click 10 470 3
title_idle || fail "a click beside the buttons left the title"
shot title_idle
wait_for "demo" 40 -- demo
shot demo
key Escape
wait_for "title after the demo" -- title_idle
shot title_after_demo

quit_from_title
echo "$check_name: passed ($(ls "$out"/*.png | wc -l) screenshots in $out)"
