#!/bin/bash
# CPU per shown frame of the Windows program under Wine against the Qt window's, each as a
# multiple of the floor that window-fps measures in its own process: the native window-fps and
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

multiple() {  # the "cpu per shown frame ... R x the floor" line's R
  sed -n 's/^cpu per shown frame .*, \([0-9.]*\) x the floor.*/\1/p'
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
ratios=()
for round in $(seq "$rounds"); do
  "$native" "$seconds" >"$out" 2>/dev/null
  native_multiple=$(multiple <"$out")
  # Output through a file: Wine's own processes can hold a pipe open.
  timeout $((seconds * 4 + 120)) wine "$wine_program" "$seconds" >"$out" 2>/dev/null
  wine_multiple=$(multiple <"$out" | tr -d '\r')
  ratio=$(awk -v w="$wine_multiple" -v n="$native_multiple" 'BEGIN {printf "%.2f", w / n}')
  ratios+=("$ratio")
  echo "round $round: native $native_multiple x the floor, Wine $wine_multiple x the floor, ratio $ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END {print "median ratio (Wine / native):", r[int((NR + 1) / 2)]}'
