#!/bin/bash
# Installs the program silently with its installer, starts the installed program, and
# uninstalls it silently again: the files, the Start-menu entry and the uninstaller's entry
# come and go.
#
# Usage: installer_test.sh KANTROLLBAHN-SETUP.exe PROBE.exe   (inside tests/support/display_session.py
# --x11 and tests/support/wine_prefix.py, which gives the Wine prefix of this run alone)
set -euo pipefail

setup=$1
probe=$2
: "${WINEPREFIX:?run inside tests/support/wine_prefix.py}"

readonly folder="$WINEPREFIX/drive_c/Program Files/Kantrollbahn"
readonly shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kantrollbahn.lnk"
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kantrollbahn'
log=$(mktemp)
program_pid=

finish() {
  if [[ -n $program_pid ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every wait is bounded: Wine is slow to start programs while both cores are busy.
retry() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A Wine program's output goes to a file: Wine's own processes can hold a pipe open.
wine_run() {
  timeout 120 wine "$@" >"$log" 2>&1
}

registered() {
  wine_run reg query "$uninstall_key" /v "$1" && grep -q "$2" "$log"
}

window_found() {
  wine_run "$probe" window Kantrollen
}

gone() {
  [[ ! -e $folder && ! -e $shortcut ]] && ! wine_run reg query "$uninstall_key"
}

wine_run "$setup" /S || fail "the silent install failed: $(cat "$log")"
[[ -f $folder/kantrollbahn.exe && -f $folder/uninstall.exe ]] || fail "no program or uninstaller in $folder"
echo "ok: installed in Program Files with its uninstaller"
[[ -f $shortcut ]] || fail "no Start-menu entry at $shortcut"
echo "ok: a Start-menu entry for every user"
registered DisplayName Kantrollbahn || fail "the uninstaller is not registered: $(cat "$log")"
registered QuietUninstallString 'uninstall.exe" /S' || fail "no silent uninstall registered: $(cat "$log")"
echo "ok: the uninstaller is registered as Kantrollbahn"

wine "C:\\Program Files\\Kantrollbahn\\kantrollbahn.exe" >/dev/null 2>&1 &
program_pid=$!
retry window_found || fail "the installed program showed no window"
handle=$(sed -n 's/^{"window": {"handle": \([0-9]*\),.*/\1/p' "$log")
echo "ok: the installed program starts and shows its window"
wine_run "$probe" close "$handle" || fail "could not close the window"
timeout 30 tail --pid="$program_pid" -f /dev/null || fail "the installed program did not end when closed"
wait "$program_pid" || true
program_pid=

# The uninstaller copies itself away and runs from there, so it returns before it is done.
wine_run "$folder/uninstall.exe" /S || fail "the silent uninstall failed: $(cat "$log")"
retry gone || fail "the uninstaller left $(ls -d "$folder" "$shortcut" 2>/dev/null) or its registry entry"
echo "ok: the uninstaller removes the program, its Start-menu entry and its registry entry"
