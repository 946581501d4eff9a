#!/usr/bin/env bash
# render-frame: what it writes for good arguments, and that bad ones give a one-line message
# naming the option, exit code 2 and no output file at all.
set -uo pipefail
render_frame=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

frame=(--width 1006 --height 497 --corners 4 --size 25)

# The start frame: stdout is cart_x_after with 17 significant digits; PNG and JSON written.
out=$("$render_frame" "${frame[@]}" --cart-x 80 --out "$work/start.png" --json "$work/start.json")
[ "$out" = "80" ] || fail "start: stdout '$out'"
[ -s "$work/start.png" ] || fail "start: no PNG"
grep -q '"body":\[27,312,320,372\]' "$work/start.json" || fail "start: body in JSON"
grep -q '"axle_dots":\[\[76,338,85,347\],\[263,338,272,347\]\]' "$work/start.json" || fail "start: dots in JSON"

# Past the threshold the cart goes back beyond the left edge; with --json - only JSON is printed.
out=$("$render_frame" "${frame[@]}" --cart-x 1066)
[ "$out" = "-226.96757204206915" ] || fail "wrap: stdout '$out'"
out=$("$render_frame" "${frame[@]}" --cart-x 80 --curve --json -)
case "$out" in "{"*'"corner_path":[[-54,283],[-52,284],'*"}") ;; *) fail "json to stdout: ${out:0:80}" ;; esac

# Field texts are read as the window reads them.
out=$("$render_frame" --width 100 --height 100 --corners ' $10' --size 'abc' --cart-x 0 --json -)
case "$out" in *'"corner_count":16'*'"size_value":10'*) ;; *) fail "field texts: ${out:0:200}" ;; esac

bad_cases=(
  "--bogus 1|bogus"
  "--width|width"
  "--width 0|width"
  "--width 16385|width"
  "--height -5|height"
  "--height x|height"
  "--cart-x nan|cart-x"
  "--cart-x inf|cart-x"
  "--cart-x 100000.5|cart-x"
  "--out $work/missing-dir/f.png|out"
  "--json $work/missing-dir/f.json|json"
)
for case in "${bad_cases[@]}"; do
  read -r -a override <<<"${case%|*}"
  option=${case#*|}
  args=(--width 50 --height 50 --corners 4 --size 25 --cart-x 0 --out "$work/bad.png" --json "$work/bad.json")
  # The override comes last, so it replaces the option given before.
  stderr=$("$render_frame" "${args[@]}" "${override[@]}" 2>&1 >/dev/null)
  code=$?
  [ $code -eq 2 ] || fail "'${case%|*}': exit code $code"
  [ "$(printf '%s\n' "$stderr" | wc -l)" -eq 1 ] || fail "'${case%|*}': message is not one line: $stderr"
  [[ $stderr == *"$option"* ]] || fail "'${case%|*}': message does not name $option: $stderr"
  [ ! -e "$work/bad.png" ] && [ ! -e "$work/bad.json" ] || fail "'${case%|*}': left an output file"
  rm -f "$work/bad.png" "$work/bad.json"
done

echo "$failures failed"
[ $failures -eq 0 ]
