#!/usr/bin/env bash
# hypergrid-calc as a process: exact exit statuses, files kept whole on every
# failure, failures that end within seconds, and a plain run without Qt.
set -u
calc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS DESCRIPTION -- COMMAND...: the command's exact exit status.
expect() {
  local want=$1 what=$2; shift 3
  timeout 20 "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; sed 's/^/  stderr: /' "$work/err" | head -5
    failures=$((failures + 1))
  fi
}
# stderr_is TEXT DESCRIPTION: the last command's standard error, exactly.
stderr_is() {
  if [ "$(cat "$work/err")" != "$1" ]; then
    echo "FAIL: $2: stderr was:"; sed 's/^/  /' "$work/err"; failures=$((failures + 1))
  fi
}
same_file() {
  if ! cmp -s "$1" "$2"; then echo "FAIL: $3: the old file changed"; failures=$((failures + 1)); fi
}

captions=$'Начальная 210\tКонечная 814'
expect 0 "default run" -- "$calc"
expect 1 "division by zero" -- "$calc" --wavelength=0
stderr_is "Floating point division by zero." "division by zero message"
expect 2 "unknown option" -- "$calc" --bogus
expect 2 "unknown format" -- "$calc" --format xml

# The standard output that cannot be written is a failure; a reader that
# stops early (a broken pipe) ends the run quietly.
expect 1 "output to a full device" -- sh -c "\"$calc\" > /dev/full"
stderr_is "Cannot write the output: No space left on device" "full output message"
expect 0 "broken pipe" -- sh -c "\"$calc\" --scale=10000 | head -n 1 > /dev/null"
stderr_is "" "broken pipe is quiet"

# Every failing target, for every file the tool writes: exit 1 within the
# timeout, the reason given, an existing file untouched.
mkfifo "$work/fifo"
mkdir "$work/folder"
for option in --geojson --pdf --svg; do
  expect 1 "$option to a full device" -- "$calc" "$option" /dev/full
  stderr_is "$captions"$'\n'"Cannot write /dev/full: No space left on device." "$option full device message"
  expect 1 "$option to a pipe nobody reads" -- "$calc" "$option" "$work/fifo"
  expect 1 "$option to a folder" -- "$calc" "$option" "$work/folder"
  expect 1 "$option to a missing folder" -- "$calc" "$option" "$work/missing/x"

  "$calc" "$option" "$work/kept" > /dev/null 2>&1
  cp "$work/kept" "$work/kept.orig"
  expect 1 "$option under a file-size limit" -- sh -c "ulimit -f 8; exec \"$calc\" --scale=50000 $option \"$work/kept\" > /dev/null"
  same_file "$work/kept" "$work/kept.orig" "$option under a file-size limit"
  expect 1 "$option of a sheet with no area" -- "$calc" --north=5530000 --south=5600000 "$option" "$work/kept"
  same_file "$work/kept" "$work/kept.orig" "$option of a sheet with no area"
done
# An interrupted write leaves the old file or the whole new one, and nothing
# else: the interruption comes at some moment of a long drawing.
"$calc" --svg "$work/kept.svg" > /dev/null 2>&1
cp "$work/kept.svg" "$work/kept.svg.orig"
for delay in 0.05 0.15 0.3; do
  "$calc" --scale=20000 --svg "$work/kept.svg" > /dev/null 2>&1 &
  sleep "$delay"
  kill -TERM $! 2>/dev/null
  wait $!
  if ! cmp -s "$work/kept.svg" "$work/kept.svg.orig" && [ "$(tail -c 7 "$work/kept.svg" | head -c 6)" != '</svg>' ]; then
    echo "FAIL: an interrupted write after ${delay}s left a partial file"; failures=$((failures + 1))
  fi
done
leftovers=$(find "$work" -name '.kept*' | wc -l)
[ "$leftovers" -eq 0 ] || { echo "FAIL: temporary files left behind"; failures=$((failures + 1)); }

# Hostile chart files and texts end in their message and status, never in an
# abort, and a sheet's name never moves its file out of the pattern's folder.
chain="$(dirname "$0")/../../docs/examples/chain.json"
mkdir -p "$work/charts/out"
printf '[1e400]' > "$work/charts/big.json"
expect 1 "a chart number out of range" -- "$calc" --chart "$work/charts/big.json"
expect 1 "a chart path that is a folder" -- "$calc" --chart "$work/charts"
grep -q ': is a folder, not a chart file$' "$work/err" || { echo "FAIL: a chart folder's message"; failures=$((failures + 1)); }
expect 2 "an empty file name" -- "$calc" --svg=
expect 2 "more readings than pairs" -- "$calc" --chart "$chain" --fix 485.3,612,700,800
sed 's/"default-sheet"/"..\/escaped"/' "$chain" > "$work/charts/climbing.json"
expect 1 "a name climbing out of the folder" -- "$calc" --chart "$work/charts/climbing.json" --svg "$work/charts/out/{name}.svg"
[ ! -e "$work/charts/escaped.svg" ] || { echo "FAIL: a sheet's name moved its file out of the folder"; failures=$((failures + 1)); }

# A plain run loads no Qt library; a drawing loads the module.
if LD_DEBUG=libs "$calc" 2>&1 >/dev/null | grep -q 'libQt6'; then
  echo "FAIL: a plain run loads Qt"; failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
