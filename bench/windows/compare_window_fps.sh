#!/bin/bash
# CPU per shown frame of the Windows program under Wine against the Qt window's, each as a
# multiple of the floor that the native window-fps measures: a white image of the drawing
# area's size created and copied once. The cross-built window-fps measures a floor of its own
# too, but under Wine each new image of that size costs a fresh mapping of its memory, a
# hundred times the native floor, which says nothing about a frame. The native window-fps and
# the cross-built one take turns, ROUNDS times SECONDS each, in one X server and one Wine
# prefix, so that the machine's changing load falls on both alike. Prints every round and the
# median of the rounds' ratios (Wine / native).
#
# Usage: compare_window_fps.sh NATIVE-WINDOW-FPS WINDOW-FPS.exe [ROUNDS [SECONDS]]
#   e.g. bash bench/windows/compare_window_fps.sh build/bench/window-fps build-windows/bench/windows/window-fps.exe 5 10
set -euo pipefail

native=$(realpath "$1")
wine_program=$(realpath "$2")
rounds=${3:-5}
seconds=${4:-10}
here=$(dirname "$(realpath "$0")")
support=$here/../../tests/support

# Its own X server and Wine prefix first.
if [[ -z ${WINEPREFIX:-} ]]; then
  exec /usr/bin/python3 "$support/display_session.py" --x11 -- /usr/bin/python3 "$support/wine_prefix.py" -- \
    bash "$0" "$native" "$wine_program" "$rounds" "$seconds"
fi

microseconds() {  # the "cpu per shown frame U us, R x the floor (F us)" line's U
  sed -n 's/^cpu per shown frame \([0-9.]*\) us.*/\1/p' | tr -d '\r'
}

floor() {  # and its F
  sed -n 's/^cpu per shown frame .*(\([0-9.]*\) us).*/\1/p'
}

multiple() {  # value / floor, two decimals
  awk -v v="$1" -v f="$2" 'BEGIN {printf "%.2f", v / f}'
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
ratios=()
for round in $(seq "$rounds"); do
  "$native" "$seconds" >"$out" 2>/dev/null
  native_us=$(microseconds <"$out")
  native_floor=$(floor <"$out")
  # Output through a file: Wine's own processes can hold a pipe open.
  timeout $((seconds * 4 + 120)) wine "$wine_program" "$seconds" >"$out" 2>/dev/null
  wine_us=$(microseconds <"$out")
  ratio=$(multiple "$wine_us" "$native_us")
  ratios+=("$ratio")
  echo "round $round: floor $native_floor us; native $native_us us, $(multiple "$native_us" "$native_floor") x the floor;" \
       "Wine $wine_us us, $(multiple "$wine_us" "$native_floor") x the floor; ratio $ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END {print "median ratio (Wine / native):", r[int((NR + 1) / 2)]}'
