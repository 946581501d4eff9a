# Sourced by the shell tests that start a program and check what it shows (inside
# display_session.py, and wine_prefix.py for a Windows program): a work folder of the test's
# own, its ok and FAIL lines, a bounded retry, and the program it started, which is ended and
# the folder removed however the test ends.
set -euo pipefail

work=$(mktemp -d)
started_pid=

finish() {
  if [[ -n $started_pid ]]; then
    kill "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

ok() {
  echo "ok: $*"
}

expect_equal() {  # what, expected, actual
  [[ $3 == "$2" ]] || fail "$1: expected '$2', got '$3'"
  ok "$1 is $2"
}

# retry SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, about SECONDS at most.
# Every wait is bounded, so a slow machine passes and a broken program fails fast enough.
retry() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# start_program COMMAND...: starts the program under test in the background.
start_program() {
  "$@" &
  started_pid=$!
}

# started_program_ends SECONDS: whether the started program ends within SECONDS.
started_program_ends() {
  timeout "$1" tail --pid="$started_pid" -f /dev/null || return 1
  wait "$started_pid" || true
  started_pid=
}
