#!/bin/bash
# Starts the real program in an X server without a window manager and checks what a user gets:
# the window's properties as the X server sees them, then the drawing area pixel for
# pixel against render-frame, before and after working the controls through the X server.
#
# Usage: real_window_test.sh KANTROLLBAHN RENDER-FRAME   (with DISPLAY set, 96 dpi; run by
# tests/support/display_session.py --x11)
source "$(dirname "$0")/../support/shell_checks.sh"

app=$1
render_frame=$2
window=

readonly client_size=1006x560 drawing_area=1006x497 panel_top=497

find_window() {
  window=$(xdotool search --onlyvisible --pid "$started_pid" 2>/dev/null | head -n 1)
  [[ -n $window ]]
}

client_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}

centred_geometry() {
  local screen_width screen_height
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}')
  echo "${client_size}+$(((screen_width - ${client_size%x*}) / 2))+$(((screen_height - ${client_size#*x}) / 2))"
}

size_hint() {  # minimum | maximum
  xprop -id "$window" WM_NORMAL_HINTS | sed -n "s/.*program specified $1 size: \([0-9]*\) by \([0-9]*\)/\1x\2/p"
}

icon_sizes() {
  xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -u | tr '\n' ' '
}

# What a window manager would offer in the title bar, from _MOTIF_WM_HINTS (flags, functions,
# decorations): a field counts only when its flag is set, and with its "all" bit it lists what is absent.
title_bar_offers() {  # functions | decorations
  local -a hints names
  local flag field bit all
  read -r -a hints <<<"$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= //; s/,//gp')"
  if [[ $1 == functions ]]; then
    flag=1 field=$((hints[1])) names=([8]=minimise [16]=maximise [32]=close)
  else
    flag=2 field=$((hints[2])) names=([16]=menu [32]=minimise [64]=maximise)
  fi
  ((hints[0] & flag)) || field=1
  all=$((field & 1))
  for bit in "${!names[@]}"; do
    if ((((field & bit) != 0) != all)); then echo -n "${names[bit]} "; fi
  done
}

shows_picture() {  # expected.png shown.png
  import -silent -window "$window" -crop "${drawing_area}+0+0" +repage "png24:$2" 2>"$work/import-errors" &&
    [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]
}

report_difference() {  # state, expected.png, shown.png
  local kept=$PWD/window-test-failure count box
  [[ -s $3 ]] || fail "$1: no screenshot of the window: $(cat "$work/import-errors")"
  rm -rf "$kept" && mkdir -p "$kept"
  cp "$2" "$3" "$kept/"
  count=$(compare -metric AE "$2" "$3" "$kept/$1-difference.png" 2>&1 || true)
  box=$(convert "$2" "$3" -compose difference -composite -alpha off -threshold 0 -trim \
    -format '%wx%h%O' info: 2>&1 || true)
  fail "$1: drawing area differs from render-frame in $count pixels, within $box; pictures in $kept"
}

expect_drawing_area() {  # state, render-frame options...
  local state=$1 expected=$work/$1-expected.png shown=$work/$1-shown.png
  shift
  "$render_frame" --width "${drawing_area%x*}" --height "${drawing_area#*x}" "$@" --out "$work/$state-frame.png"
  convert "$work/$state-frame.png" -alpha off "png24:$expected"
  retry 10 shows_picture "$expected" "$shown" || report_difference "$state" "$expected" "$shown"
  ok "drawing area shows the $state frame"
}

click_panel() {  # x, y relative to the panel
  timeout 10 xdotool mousemove --window "$window" --sync "$1" $((panel_top + $2)) click 1
}

# A user's session sets none of these; inherited from a test environment they would change the window.
start_program env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
  -u QT_FONT_DPI "$app"
retry 10 find_window || fail "no visible window of $app appeared"

expect_equal "title" '_NET_WM_NAME = "Kantrollen"' "$(xprop -id "$window" -notype _NET_WM_NAME)"
expect_equal "window class" 'WM_CLASS = "kantrollbahn", "Kantrollbahn"' "$(xprop -id "$window" -notype WM_CLASS)"
expect_equal "window icon" "64x64 " "$(icon_sizes)"
expect_equal "minimum size hint" "$client_size" "$(size_hint minimum)"
expect_equal "maximum size hint" "$client_size" "$(size_hint maximum)"
expect_equal "title bar functions" "close " "$(title_bar_offers functions)"
expect_equal "title bar buttons" "menu " "$(title_bar_offers decorations)"
expect_equal "client area, centred" "$(centred_geometry)" "$(client_geometry)"

expect_drawing_area start --corners 4 --size 25 --cart-x 80

# No window manager runs under Xvfb, so nobody else hands the window the keyboard.
timeout 10 xdotool windowfocus --sync "$window"
click_panel 248 28  # inside Edit2 (224,16 49x24)
xdotool key ctrl+a 6
expect_drawing_area six-corners --corners 6 --size 25 --cart-x 80

click_panel 543 26  # on CheckBox1's box (536,18 137x17)
expect_drawing_area curve --corners 6 --size 25 --cart-x 80 --curve
