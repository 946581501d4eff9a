#!/usr/bin/env bash
# form-table's command line: each choice writes to FILE the bytes it prints on standard output
# without one, and to "-" as well; a wrong command line ends with the usage line and exit code 2,
# and creates no file, not even one named after a mistyped choice.
set -uo pipefail
form_table=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for choice in "" --page-facts --style-sheet; do
  "$form_table" $choice >printed || fail "'$choice': exit code $? on standard output"
  [ -s printed ] || fail "'$choice': nothing printed"
  "$form_table" $choice written || fail "'$choice': exit code $? for a file"
  cmp -s printed written || fail "'$choice': the file holds other bytes than standard output"
  "$form_table" $choice - >dashed || fail "'$choice': exit code $? for -"
  cmp -s printed dashed || fail "'$choice': - received other bytes than standard output"
  rm -f printed written dashed
done

usage="form-table: usage: form-table [--page-facts | --style-sheet] [FILE]"
wrong=(
  "--page-fact"
  "-v"
  "--page-facts --style-sheet"
  "one two"
  "--style-sheet one two"
  "one --page-facts"
)
for arguments in "${wrong[@]}"; do
  # shellcheck disable=SC2086 # the words are the arguments
  stderr=$("$form_table" $arguments 2>&1 >/dev/null)
  code=$?
  [ $code -eq 2 ] || fail "'$arguments': exit code $code"
  [ "$stderr" = "$usage" ] || fail "'$arguments': message '$stderr'"
  [ -z "$(ls -A)" ] || fail "'$arguments': left $(ls -A | tr '\n' ' ')"
  rm -rf ./* ./.[!.]*
done

echo "$failures failed"
[ $failures -eq 0 ]
