#!/usr/bin/env bash
# The tools' outputs under faults. A disk that fills up (a file-size limit stands in for it), a
# standard output that fails, a folder with no such name, a rename that fails after an earlier
# one was done (the later target is a folder) and too little memory each end the run with exit
# code 2 and one line naming the option, the path and the system's reason; every file there
# before is as it was, and no temporary file is left. A FIFO, standing in for a device, receives
# byte for byte what a file would hold, and stays a FIFO; so does standard output.
set -uo pipefail
render_frame=$1
render_animation=$2
form_table=$3
memory_case=$4 # "skip" where AddressSanitizer reserves more address space than the limit allows
export LC_ALL=C.UTF-8 # the system's reasons as the table below words them
work=$(mktemp -d)
readers=()
# Nothing started here outlives the test, pass or fail.
cleanup() {
  for pid in "${readers[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
# At the file-size limit the kernel sends SIGXFSZ, which would kill the tool; ignored here, and so
# in the tool, the write fails with EFBIG instead.
trap '' XFSZ
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A FIFO at $1, read into $2 by a reader in the background.
drain() {
  [ -p "$1" ] || mkfifo "$1"
  cat "$1" >"$2" &
  readers+=($!)
}

# Waits a while for the readers to take what was written, then ends them.
end_readers() {
  for pid in "${readers[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  readers=()
}

# Sets `command` to the tool with arguments for a small scene, its outputs not yet given.
tool_command() {
  local scene=(--width 300 --height 200 --corners 4 --size 25 --cart-x 0)
  case $1 in
    render-frame) command=("$render_frame" "${scene[@]}") ;;
    # At a tenth of a pixel per tick, every position takes about 19 digits: ~2 KB for 100 ticks.
    render-animation) command=("$render_animation" "${scene[@]}" --speed 1 --ticks 100) ;;
    form-table) command=("$form_table") ;;
  esac
}

# Runs the command under the fault.
run() {
  local fault=$1
  shift
  case $fault in
    full) (ulimit -f 1 && exec "$@") ;; # 1024 bytes
    memory) (ulimit -v 600000 && exec "$@") ;;
    stdout) "$@" >/dev/full ;;
    full-stdout) (ulimit -f 1 && exec "$@") >"$received" ;;
    piped) "$@" >"$received" ;;
    *) "$@" ;;
  esac
}

# The outputs name T, the target of the fault, and may name E, an earlier file holding "old",
# and F, a FIFO that takes what the tool must write somewhere besides.
#   fault      T is
#   full       a file holding "old", under a file-size limit
#   stdout     -, with standard output on /dev/full
#   full-stdout  -, with standard output into a file, under a file-size limit
#   missing    a file in a folder that does not exist
#   rename     a folder, after the earlier outputs were renamed into place
#   memory     a file holding "old", for frames of 16384 x 16384 pixels in 600000 KiB of address space
#   fifo       a FIFO
#   piped      -, with standard output into a file
cases=(
  # fault | tool | outputs | option named in the message
  "full|render-frame|--out T|--out"
  "full|render-frame|--json T|--json"
  "full|render-animation|--out T|--out"
  "full|render-animation|--out F --positions T|--positions"
  "full|form-table|T|"
  "stdout|render-frame|--out E --json T|--json"
  "stdout|render-frame||"
  "stdout|render-animation|--out E --positions T|--positions"
  "stdout|render-animation|--out F|"
  "stdout|form-table||"
  "full-stdout|form-table||"
  "missing|render-frame|--out T|--out"
  "missing|render-animation|--out T|--out"
  "missing|form-table|T|"
  "rename|render-frame|--out E --json T|--json"
  "rename|render-animation|--out E --positions T|--positions"
  "memory|render-frame|--out T|"
  "memory|render-animation|--out T|"
  "fifo|render-frame|--out T|"
  "fifo|render-frame|--json T|"
  "fifo|render-animation|--out T|"
  "fifo|render-animation|--out F --positions T|"
  "fifo|form-table|T|"
  "piped|render-frame|--out T|"
  "piped|render-animation|--out T|"
)
declare -A reasons=(
  [full]="File too large"
  [full-stdout]="File too large"
  [stdout]="No space left on device"
  [missing]="No such file or directory"
  [rename]="Is a directory"
)

# Sets `args` to the case's outputs with $1 for the target, and starts a reader for F.
with_target() {
  local word
  args=()
  for word in $outputs; do
    case $word in
      T) args+=("$1") ;;
      E) args+=("$d/earlier") ;;
      F) args+=("$d/drain") && drain "$d/drain" /dev/null ;;
      *) args+=("$word") ;;
    esac
  done
}

number=0
for case in "${cases[@]}"; do
  IFS='|' read -r fault tool outputs option <<<"$case"
  if [ "$fault" = memory ] && [ "$memory_case" = skip ]; then
    echo "skipped: $case"
    continue
  fi
  number=$((number + 1))
  d=$work/$number
  received=$work/received.$number
  mkdir "$d"
  case $fault in
    full | memory) target=$d/target && echo old >"$target" ;;
    stdout | full-stdout | piped) target=- ;;
    missing) target=$d/missing/target ;;
    rename) target=$d/target && mkdir "$target" ;;
    fifo) target=$d/target && drain "$target" "$received" ;;
  esac
  [[ " $outputs " == *" E "* ]] && echo old >"$d/earlier"
  tool_command "$tool"
  [ "$fault" = memory ] && command+=(--width 16384 --height 16384)
  with_target "$target"
  before=$(ls -A "$d" | tr '\n' ' ')

  stderr=$(run "$fault" "${command[@]}" "${args[@]}" 2>&1 >/dev/null)
  code=$?
  end_readers

  after=$(ls -A "$d" | tr '\n' ' ')
  [ "$after" = "$before" ] || fail "$case: the folder holds '$after' instead of '$before'"
  if [ "$fault" = fifo ] || [ "$fault" = piped ]; then
    [ $code -eq 0 ] || fail "$case: exit code $code, $stderr"
    [ "$fault" = piped ] || [ -p "$target" ] || fail "$case: the FIFO was replaced"
    mkdir "$d.file"
    with_target "$d.file/target"
    "${command[@]}" "${args[@]}" >/dev/null
    end_readers
    cmp -s "$received" "$d.file/target" || fail "$case: $fault output received other bytes than a file"
    continue
  fi
  if [ "$fault" = memory ]; then
    expected="$tool: not enough memory"
  else
    label=$target
    [ "$target" = - ] && label="standard output"
    expected="$tool: ${option:+$option: }cannot write $label: ${reasons[$fault]}"
  fi
  [ $code -eq 2 ] || fail "$case: exit code $code"
  [ "$stderr" = "$expected" ] || fail "$case: message '$stderr' instead of '$expected'"
  for file in "$d/earlier" "$target"; do
    [ "$file" = - ] || [ ! -f "$file" ] || echo old | cmp -s - "$file" || fail "$case: $(basename "$file") was changed"
  done
done

echo "$failures failed"
[ $failures -eq 0 ]
