#!/bin/bash
# Installs the program silently with its installer, starts the installed program, and
# uninstalls it silently again: the files, the Start-menu entry and the uninstaller's entry
# in "Apps", with its publisher and size, come and go.
#
# Usage: installer_test.sh KANTROLLBAHN-SETUP.exe PROBE.exe PUBLISHER   (inside
# tests/support/display_session.py --x11 and tests/support/wine_prefix.py, which gives the Wine
# prefix of this run alone)
source "$(dirname "$0")/../support/shell_checks.sh"

setup=$1
probe=$2
publisher=$3
: "${WINEPREFIX:?run inside tests/support/wine_prefix.py}"

readonly folder="$WINEPREFIX/drive_c/Program Files/Kantrollbahn"
readonly shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kantrollbahn.lnk"
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kantrollbahn'
readonly log=$work/wine.log

# Every wait is bounded: Wine is slow to start programs while the cores are busy. A Wine
# program's output goes to a file: Wine's own processes can hold a pipe open.
wine_run() {
  timeout 120 wine "$@" >"$log" 2>&1
}

registered() {  # name, text its value holds
  wine_run reg query "$uninstall_key" /v "$1" && grep -qF "$2" "$log"
}

registered_number() {  # name: a REG_DWORD's value, in decimal
  wine_run reg query "$uninstall_key" /v "$1" || return 1
  local value
  value=$(sed -n "s/^ *$1 *REG_DWORD *\(0x[0-9a-fA-F]*\).*/\1/p" "$log")
  [[ -n $value ]] && echo $((value))
}

window_found() {
  wine_run "$probe" window Kantrollen
}

gone() {
  [[ ! -e $folder && ! -e $shortcut ]] && ! wine_run reg query "$uninstall_key"
}

wine_run "$setup" /S || fail "the silent install failed: $(cat "$log")"
[[ -f $folder/kantrollbahn.exe && -f $folder/uninstall.exe ]] || fail "no program or uninstaller in $folder"
ok "installed in Program Files with its uninstaller"
[[ -f $shortcut ]] || fail "no Start-menu entry at $shortcut"
ok "a Start-menu entry for every user"
registered DisplayName Kantrollbahn || fail "the uninstaller is not registered: $(cat "$log")"
registered QuietUninstallString 'uninstall.exe" /S' || fail "no silent uninstall registered: $(cat "$log")"
ok "the uninstaller is registered as Kantrollbahn"
registered Publisher "$publisher" || fail "no publisher $publisher registered: $(cat "$log")"
ok "Apps names $publisher as the publisher"
# What Apps shows as the size, in KB: the installed files, the uninstaller among them.
installed_bytes=$(($(stat -c %s "$folder/kantrollbahn.exe") + $(stat -c %s "$folder/uninstall.exe")))
expect_equal "the size Apps shows (KB)" "$((installed_bytes / 1024))" \
  "$(registered_number EstimatedSize || echo "none: $(cat "$log")")"

start_program wine "C:\\Program Files\\Kantrollbahn\\kantrollbahn.exe" >/dev/null 2>&1
retry 30 window_found || fail "the installed program showed no window"
handle=$(sed -n 's/^{"window": {"handle": \([0-9]*\),.*/\1/p' "$log")
ok "the installed program starts and shows its window"
wine_run "$probe" close "$handle" || fail "could not close the window"
started_program_ends 30 || fail "the installed program did not end when closed"

# The uninstaller copies itself away and runs from there, so it returns before it is done.
wine_run "$folder/uninstall.exe" /S || fail "the silent uninstall failed: $(cat "$log")"
retry 30 gone || fail "the uninstaller left $(ls -d "$folder" "$shortcut" 2>/dev/null) or its registry entry"
ok "the uninstaller removes the program, its Start-menu entry and its registry entry"
