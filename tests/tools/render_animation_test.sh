#!/usr/bin/env bash
# render-animation's command line: a good export, with the positions of its ticks; the README's
# animation byte for byte; bad arguments, which give a one-line message naming the option, exit
# code 2 and no file at all, not even a temporary one; Ctrl+C and SIGTERM, which leave no file
# either; the progress bar, shown on a terminal only; and --help and --version of both tools.
set -uo pipefail
render_animation=$1
render_frame=$2
version=$3
work=$(mktemp -d)
started=()
# Nothing started here outlives the test, pass or fail.
cleanup() {
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
empty() { [ -z "$(ls -A "$1")" ]; }

small=(--width 120 --height 90 --corners 4 --size 25 --speed 20 --cart-x 0)
# Takes minutes: long enough to be stopped at any moment.
long=(--width 1006 --height 497 --corners 16 --size 10 --speed 50 --cart-x 0 --curve --ticks 1000000)

# A good export: the position after tick 3 on stdout, nothing on a standard error that is not
# a terminal, and the GIF alone in its directory.
mkdir "$work/good"
out=$("$render_animation" "${small[@]}" --ticks 3 --out "$work/good/a.gif" 2>"$work/stderr")
code=$?
[ $code -eq 0 ] || fail "good export: exit code $code"
[ "$out" = "6" ] || fail "good export: stdout '$out'"
[ ! -s "$work/stderr" ] || fail "good export: stderr $(cat "$work/stderr")"
[ "$(head -c 6 "$work/good/a.gif")" = "GIF89a" ] || fail "good export: not a GIF89a file"
[ "$(ls -A "$work/good")" = "a.gif" ] || fail "good export: directory holds $(ls -A "$work/good")"

# The position drawn at every tick, 0 to 3: into a file beside the usual output, or on standard
# output instead of it.
out=$("$render_animation" "${small[@]}" --ticks 3 --out "$work/good/b.gif" --positions "$work/good/positions")
[ "$out" = "6" ] || fail "positions to a file: stdout '$out'"
[ "$(cat "$work/good/positions")" = $'0\n2\n4\n6' ] || fail "positions to a file: $(cat "$work/good/positions")"
out=$("$render_animation" "${small[@]}" --ticks 3 --out "$work/good/c.gif" --positions -)
[ "$out" = $'0\n2\n4\n6' ] || fail "positions on stdout: '$out'"

# The README's animation, byte for byte: the frames, the stored rectangles and the encoding all
# stay as they are. The recorded value is the SHA-256 of docs/animation.gif.
readme_gif=b01f1dc7fb5c8ded7762351a1f3dc4d8b0494972b329ab2b8dab8751e5dbd3b2
out=$("$render_animation" --width 1006 --height 497 --corners 5 --size 30 --speed 40 --cart-x 80 --ticks 600 \
  --curve --out "$work/readme.gif")
[ "$out" = "-128.38011530453653" ] || fail "README animation: stdout '$out'"
sum=$(sha256sum "$work/readme.gif" | cut -d' ' -f1)
[ "$sum" = "$readme_gif" ] || fail "README animation: SHA-256 $sum instead of $readme_gif"

# An override replaces the option given before it; "!name" leaves the option out.
mkdir "$work/bad" "$work/a-directory"
bad_cases=(
  "--ticks 0|ticks"
  "--ticks 1000001|ticks"
  "--ticks 2.5|ticks"
  "--ticks many|ticks"
  "!ticks|ticks"
  "!speed|speed"
  "!out|out"
  "!corners|corners"
  "--width 0|width"
  "--height 16385|height"
  "--cart-x nan|cart-x"
  "--bogus|bogus"
  "--out $work/bad/missing-directory/a.gif|out"
  "--out $work/a-directory|out"
  "--positions $work/bad/missing-directory/positions|positions"
  "--positions $work/a-directory|positions"
)
for case in "${bad_cases[@]}"; do
  override=${case%|*}
  option=${case#*|}
  args=("${small[@]}" --ticks 4 --out "$work/bad/a.gif")
  if [[ $override == !* ]]; then
    kept=()
    for ((i = 0; i < ${#args[@]}; i += 2)); do
      [ "${args[i]}" = "--${override#!}" ] || kept+=("${args[i]}" "${args[i + 1]}")
    done
    args=("${kept[@]}")
  else
    read -r -a extra <<<"$override"
    args+=("${extra[@]}")
  fi
  stderr=$("$render_animation" "${args[@]}" 2>&1 >/dev/null)
  code=$?
  [ $code -eq 2 ] || fail "'$override': exit code $code"
  [ "$(printf '%s\n' "$stderr" | wc -l)" -eq 1 ] || fail "'$override': message is not one line: $stderr"
  [[ $stderr == *"$option"* ]] || fail "'$override': message does not name $option: $stderr"
  empty "$work/bad" && empty "$work/a-directory" || fail "'$override': left $(ls -A "$work/bad" "$work/a-directory")"
  rm -rf "${work:?}/bad/"*
done

# Stopped by a signal: killed by it as far as the caller can tell, and nothing written. The
# export stopped by SIGTERM runs past the second after which a terminal would show progress:
# standard error, a file here, stays empty.
for signal in INT TERM; do
  mkdir "$work/$signal"
  "$render_animation" "${long[@]}" --out "$work/$signal/a.gif" --positions "$work/$signal/positions" \
    >/dev/null 2>"$work/$signal.stderr" &
  pid=$!
  started+=("$pid")
  # Under way once it holds its output open; the temporary file may have no name yet.
  for _ in $(seq 300); do
    [ -n "$(find /proc/$pid/fd -lname "$work/$signal/*" 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ "$signal" = TERM ] && sleep 2
  kill -s "$signal" $pid
  wait $pid
  code=$?
  [ $code -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit code $code"
  empty "$work/$signal" || fail "SIG$signal: left $(ls -A "$work/$signal")"
  [ ! -s "$work/$signal.stderr" ] || fail "SIG$signal: stderr $(head -c 200 "$work/$signal.stderr")"
done

# On a terminal, a progress bar appears once the export has run for a second.
mkdir "$work/tty"
script -qefc "exec '$render_animation' ${long[*]} --out '$work/tty/a.gif'" "$work/typescript" </dev/null >/dev/null 2>&1 &
script_pid=$!
started+=("$script_pid")
for _ in $(seq 600); do grep -q 'ticks/s' "$work/typescript" 2>/dev/null && break; sleep 0.1; done
grep -q '\] [0-9]*/1000000 ticks  [0-9]* ticks/s  [0-9]* s left' "$work/typescript" \
  || fail "terminal: no progress bar in $(tr '\r' '\n' <"$work/typescript" | tail -3)"
tool_pid=$(pgrep -P $script_pid)
started+=($tool_pid)
[ -n "$tool_pid" ] && kill -INT "$tool_pid"
wait $script_pid
empty "$work/tty" || fail "terminal: left $(ls -A "$work/tty")"

for tool in "$render_animation" "$render_frame"; do
  name=$(basename "$tool")
  out=$("$tool" --version)
  code=$?
  [ $code -eq 0 ] && [ "$out" = "$name $version" ] || fail "$name --version: exit code $code, '$out'"
  out=$("$tool" --help)
  code=$?
  [ $code -eq 0 ] && [[ $out == *"--width"*"--cart-x"* ]] || fail "$name --help: exit code $code"
done

echo "$failures failed"
[ $failures -eq 0 ]
