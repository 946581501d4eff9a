#!/bin/bash
# Checks that each program imports system DLLs only: linked statically, it runs on a Windows
# without MinGW's libstdc++, libgcc or libwinpthread beside it.
#
# Usage: imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail

objdump=$1
shift
# Part of every Windows; msvcrt.dll is the C runtime MinGW-w64 builds against by default, ole32.dll
# brings COM, through which the drawing area tells screen readers what it shows.
readonly system_dlls=" KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll ole32.dll msvcrt.dll "

status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [[ -n $imports ]] || { echo "FAIL: $program: objdump lists no imports"; status=1; continue; }
  for dll in $imports; do
    if [[ $system_dlls == *" $dll "* ]]; then
      echo "ok: $(basename "$program") imports $dll"
    else
      echo "FAIL: $(basename "$program") imports $dll, which is no system DLL"
      status=1
    fi
  done
done
exit $status
