# Sourced by the real-window scripts (acceptance.sh, menu_window_check.sh): the
# game in a real window on a virtual display (Xvfb) of its own, started from a
# folder that holds only the program and a freshly packed data.arc, with a
# single-instance lock folder of its own (so another copy of the game running
# elsewhere on the machine does not stop it), and the probes that recognise its
# screens.
#
# Each screen is recognised by probe points of our own pictures (read from
# data/image and compared where the picture is opaque), polled with a timeout;
# no screen is waited for by a fixed sleep. A check fails when a screen does not
# come, a message box appears, or the game dies.
#
# The sourcing script sets, before window_start:
#   check_name      the name its messages start with
#   root, build     the checkout and the build folder (absolute)
#   out             the folder for the screenshots (emptied here)
#   display_number  a display number to use, or empty for any free one

hold=0.25           # a held press spans at least one frame on a loaded machine
timeout_default=30  # seconds for a screen to come
step=0
game=""
xvfb=""
work=""

window_cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [ -n "$work" ] && rm -rf "$work"
}

# Builds what is needed, starts the display and the game, and waits for the
# game's window, which gets the position 0,0 and the input focus.
window_start() {
  local tool
  for tool in Xvfb xdotool xwininfo xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "$check_name: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
  done
  cmake --build "$build" --target vantrel vantrel_pack vantrel_screen_probe >/dev/null
  probe="$build/tools/vantrel_screen_probe"
  art_dir="$root/data/image"

  rm -rf "$out"
  mkdir -p "$out"
  work="$(mktemp -d)"
  trap window_cleanup EXIT

  # The game's folder: the program and the data packed afresh, nothing else.
  mkdir -p "$work/game" "$work/fb" "$work/xdg"
  chmod 700 "$work/xdg"
  cp "$build/vantrel" "$work/game/"
  "$build/tools/vantrel_pack" "$root/data" "$work/game/data.arc" >/dev/null
  game_dir="$work/game"

  # Xvfb keeps its screen as an XWD file in fbdir, which the probe reads.
  # -noreset: its clients (the probes, xdotool, the game) come and go, and a
  # server that resets when the last one leaves refuses the next meanwhile.
  display=""
  if [ -n "${display_number:-}" ]; then
    display=":$display_number"
    Xvfb "$display" -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb=$!
  else
    Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
  fi
  fb="$work/fb/Xvfb_screen0"
  local _
  for _ in $(seq 100); do
    if [ -z "$display" ] && [ -s "$work/display" ]; then display=":$(head -n 1 "$work/display")"; fi
    [ -n "$display" ] && [ -s "$fb" ] && xdpyinfo -display "$display" >/dev/null 2>&1 && break
    kill -0 "$xvfb" 2>/dev/null || { echo "$check_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
  done
  export DISPLAY="$display"
  export XDG_RUNTIME_DIR="$work/xdg"   # the game's single-instance lock, ours alone

  (cd "$game_dir" && SDL_AUDIODRIVER=dummy exec ./vantrel) >"$out/game.log" 2>&1 &
  game=$!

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
}

fail() {
  echo "$check_name: FAILED at step $step: $*"
  "$probe" "$fb" png "$out/failed.png" 2>/dev/null || true
  echo "$check_name: screen as it stood: $out/failed.png; the game's output: $out/game.log"
  exit 1
}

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

# The visible windows other than the game's and the root: message boxes.
other_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" = "$window" ] || [ "$w" = "$root_window" ] || echo "$w"
  done
}
no_message_box() { [ -z "$(other_windows)" ]; }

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
  echo "$check_name: $1"
}

click() {  # click X Y [BUTTON]
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool mousedown "${3:-1}"
  sleep "$hold"
  xdotool mouseup "${3:-1}"
  sleep 0.05
}
# A click whose press and release are sent back to back, shorter than any
# frame, as input tools and remote desktops send them.
quick_click() {  # quick_click X Y [BUTTON]
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool click "${3:-1}"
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
# The title's buttons show only once its fade-in is over: from then on it
# takes clicks.
title_idle() { art title.png 70 50 && button 0 50 300 && button 0 440 380; }
normal_game() { play_line && ! art back.png 0 0 420 440 180 20; }
practice() { play_line && art back.png 0 0 420 440 180 20; }
paused() { art pause.png 160 50 && button 0 120 180; }
resumed() { play_line && ! art pause.png 160 50; }
game_over() { art gameover.png 50 78; }
result_placed() { art result.png 220 0 && art smallkbd.png 15 225 && art bigkbd.png 540 265 0 0 80 40; }
ranking_from_result() { art ranking.png 200 0 && button 0 140 435 && button 0 350 435; }
# Reached from the title: タイトルへ alone, in the middle.
ranking_from_title() { art ranking.png 200 0 && button 0 245 435 && ! button 0 140 435; }
tutorial() {
  if [ -f "$art_dir/tutorialframe.png" ]; then
    play_line && art tutorialframe.png 150 310 0 0 8 128
  else
    play_line
  fi
}
bonus_idle() { art omake.png 230 0 && button 0 245 420; }
no_prev_button() { art back.png 0 0 50 420 30 40; }
# The bonus page's text, to see it change.
text_area() { area_sum 10 60 629 409; }
# turn X: clicks a page button and waits until the turn has ended on a page
# that differs from the one before (neither turning button highlighted).
turn() {
  local before
  before="$(text_area)"
  click "$1" 440
  turned() { [ "$(text_area)" != "$before" ] && ! button 1 50 420 && ! button 1 440 420 && bonus_idle; }
  wait_for "page turn" -- turned
}
# From the first bonus page, idle: turns forward twice and back twice, with a
# screenshot of each page, and checks the previous button (none on the first
# page) and that the first page comes back.
walk_bonus_pages() {
  local page1
  no_prev_button || fail "the first bonus page shows a previous button"
  shot bonus_page1
  page1="$(text_area)"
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
}
demo() { play_line && art demoplay.png 140 320; }
game_ended() { ! kill -0 "$game" 2>/dev/null; }
# The screen has stopped changing (a fade or a page turn is over): the same
# picture in two looks a few frames apart.
settled() {
  local before
  before="$(area_sum 0 0 639 479)"
  sleep 0.1
  [ "$(area_sum 0 0 639 479)" = "$before" ]
}

# Presses the quit button on the idle title; fails unless the game then ends
# with exit code 0.
quit_from_title() {
  click 515 400
  local end=$((SECONDS + timeout_default))
  until game_ended; do
    no_message_box || fail "a message box appeared"
    [ "$SECONDS" -lt "$end" ] || fail "the game did not end after the quit button"
    sleep 0.05
  done
  local status=0
  wait "$game" || status=$?
  game=""
  [ "$status" -eq 0 ] || fail "the game ended with $status"
}
