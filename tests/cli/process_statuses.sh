#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
stderr_is "$captions" "broken pipe is quiet"
# ... and the files asked for are still written.
expect 0 "broken pipe with a drawing" -- sh -c "\"$calc\" --scale=10000 --svg \"$work/piped.svg\" | head -n 1 > /dev/null"
[ -s "$work/piped.svg" ] || { echo "FAIL: a broken pipe kept the SVG from being written"; failures=$((failures + 1)); }
# The help, the version and every format give the system's reason.
for args in --help --version "--format=json" "--format=json --lonlat" "--sheet M-34-37 --sheet-info"; do
  # shellcheck disable=SC2086
  expect 1 "$args to a full device" -- sh -c "\"$calc\" $args > /dev/full"
  grep -qx "Cannot write the output: No space left on device" "$work/err" ||
    { echo "FAIL: $args to a full device:"; sed 's/^/  /' "$work/err"; failures=$((failures + 1)); }
done

# Every failing target, for every file the tool writes: exit 1 within the
# timeout, the reason given, an existing file untouched.
mkfifo "$work/fifo"
mkdir "$work/folder"
for option in --geojson --pdf --svg; do
  expect 1 "$option to a full device" -- "$calc" --crs EPSG:3334 "$option" /dev/full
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
ulimit -c 0  # SIGQUIT would leave a core file
mkdir "$work/interrupted"
"$calc" --svg "$work/interrupted/kept.svg" > /dev/null 2>&1
cp "$work/interrupted/kept.svg" "$work/kept.svg.orig"
for signal in TERM QUIT; do
  for delay in 0.05 0.15 0.3; do
    "$calc" --scale=20000 --svg "$work/interrupted/kept.svg" > /dev/null 2>&1 &
    sleep "$delay"
    kill -"$signal" $! 2>/dev/null
    wait $!
    if ! cmp -s "$work/interrupted/kept.svg" "$work/kept.svg.orig" &&
       [ "$(tail -c 7 "$work/interrupted/kept.svg" | head -c 6)" != '</svg>' ]; then
      echo "FAIL: a write interrupted by SIG$signal after ${delay}s left a partial file"; failures=$((failures + 1))
    fi
  done
done
# Every signal that ends the program removes the temporary file, SIGXCPU (a
# CPU-time limit) and the timers' and the user's signals as the interrupts.
for signal in XCPU USR1 USR2 ALRM PIPE VTALRM PROF HUP INT; do
  "$calc" --scale=20000 --svg "$work/interrupted/kept.svg" > /dev/null 2>&1 &
  sleep 0.15
  kill -"$signal" $! 2>/dev/null
  wait $!
  if ! cmp -s "$work/interrupted/kept.svg" "$work/kept.svg.orig" &&
     [ "$(tail -c 7 "$work/interrupted/kept.svg" | head -c 6)" != '</svg>' ]; then
    echo "FAIL: a write ended by SIG$signal left a partial file"; failures=$((failures + 1))
  fi
  [ "$(find "$work/interrupted" -name '.*' -type f | wc -l)" -eq 0 ] ||
    { echo "FAIL: SIG$signal left a temporary file"; failures=$((failures + 1)); rm -f "$work/interrupted"/.*.svg.*; }
done
leftovers=$(find "$work/interrupted" -name '.*' -type f | wc -l)
[ "$leftovers" -eq 0 ] || { echo "FAIL: temporary files left behind"; failures=$((failures + 1)); }

# A Shapefile is a set of files: a target that is no path to a regular file is
# refused, and nothing is made beside it.
for target in /dev/full /dev/stdout "$work/fifo"; do
  expect 1 "--shp $target" -- "$calc" --shp "$target"
  stderr_is "$captions"$'\n'"Cannot write $target: a set of files needs a path to a regular file, not a device, a pipe or a descriptor." \
    "--shp $target message"
  [ ! -e "$target.shp" ] || { echo "FAIL: --shp $target made $target.shp"; failures=$((failures + 1)); rm -f "$target".*; }
done

# A Shapefile's parts belong together: two writers of the same set, and
# interrupts at any moment, leave one whole set, never parts of two.
mkdir "$work/set"
"$calc" --shp "$work/set/a.shp" > /dev/null 2>&1
"$calc" --shp "$work/set/b.shp" --wavelength=0.2 > /dev/null 2>&1
whole_set() {  # whole_set NAME: the parts of NAME are all a's or all b's
  local ref
  for ref in a b; do
    if cmp -s "$work/set/$1.shp" "$work/set/$ref.shp" && cmp -s "$work/set/$1.shx" "$work/set/$ref.shx" &&
       cmp -s "$work/set/$1.dbf" "$work/set/$ref.dbf"; then return 0; fi
  done
  return 1
}
for round in 1 2 3 4 5; do
  "$calc" --shp "$work/set/shared.shp" > /dev/null 2>&1 &
  first=$!
  "$calc" --shp "$work/set/shared.shp" --wavelength=0.2 > /dev/null 2>&1
  wait $first
  whole_set shared || { echo "FAIL: two writers mixed a Shapefile (round $round)"; failures=$((failures + 1)); }
done
for delay in 0.05 0.1 0.2 0.3 0.4; do
  "$calc" --shp "$work/set/shared.shp" --wavelength=0.2 > /dev/null 2>&1 &
  sleep "$delay"
  kill -TERM $! 2>/dev/null
  wait $!
  whole_set shared || { echo "FAIL: an interrupt after ${delay}s broke the Shapefile"; failures=$((failures + 1)); }
  "$calc" --shp "$work/set/shared.shp" > /dev/null 2>&1
done
[ "$(find "$work/set" -name '.*' -type f | wc -l)" -eq 0 ] ||
  { echo "FAIL: temporary parts left behind"; failures=$((failures + 1)); }
# Another program holding the folder's lock is waited for a bounded time, and
# an interrupt during the wait ends the program at once, its parts removed.
if command -v flock > /dev/null; then
  flock "$work/set" sleep 30 &
  holder=$!
  sleep 0.2
  expect 1 "a folder locked by another program" -- "$calc" --shp "$work/set/shared.shp"
  stderr_is "$captions"$'\n'"Cannot write the set of files in $work/set/: another program kept the folder locked for 5 s." \
    "a locked folder's message"
  whole_set shared || { echo "FAIL: a locked folder broke the Shapefile"; failures=$((failures + 1)); }
  "$calc" --shp "$work/set/shared.shp" > /dev/null 2>&1 &
  waiting=$!
  sleep 1
  kill -TERM $waiting
  wait $waiting
  [ $? -eq 143 ] || { echo "FAIL: SIGTERM did not end a program waiting for the folder"; failures=$((failures + 1)); }
  [ "$(find "$work/set" -name '.*' -type f | wc -l)" -eq 0 ] ||
    { echo "FAIL: a wait for the folder left its parts"; failures=$((failures + 1)); }
  kill $holder 2>/dev/null
  wait $holder 2>/dev/null
fi

# A file that fails is reported and the others of the run are still written.
expect 1 "one file of several fails" -- "$calc" --crs EPSG:3334 --geojson "$work/missing/x.geojson" --kml "$work/others.kml" \
  --svg "$work/others.svg"
stderr_is "$captions"$'\n'"Cannot write $work/missing/x.geojson: No such file or directory." "the failing file's message"
[ -s "$work/others.kml" ] && [ -s "$work/others.svg" ] ||
  { echo "FAIL: a failing file skipped the others"; failures=$((failures + 1)); }

# Any name the folder holds (255 bytes), and a dangling link's target.
long=$(printf 'n%.0s' $(seq 251)).svg
expect 0 "a name of 255 bytes" -- "$calc" --svg "$work/$long"
[ -s "$work/$long" ] || { echo "FAIL: the 255-byte name was not written"; failures=$((failures + 1)); }
ln -s made.svg "$work/dangling.svg"
expect 0 "a dangling link" -- "$calc" --svg "$work/dangling.svg"
[ -L "$work/dangling.svg" ] && [ -s "$work/made.svg" ] ||
  { echo "FAIL: the dangling link was not kept or its target not written"; failures=$((failures + 1)); }

# A module that cannot be loaded says so for every sheet of a batch: exit 1.
mkdir "$work/alone"
cp "$calc" "$work/alone/hypergrid-calc"
sheet='{"sheet": {"north": "5600000", "south": "5530000", "west": "4300000", "east": "4400000", "scale": "100000"},
        "master": {"x": "5470000", "y": "4280000"}, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"}]}'
echo "[$sheet, $sheet]" > "$work/two.json"
expect 1 "a batch without its drawing module" -- "$work/alone/hypergrid-calc" --chart "$work/two.json" --svg "$work/m-{n}.svg"
if [ "$(grep -c '^sheet[12]: Cannot load the module hypergrid-drawing.so' "$work/err")" -ne 2 ]; then
  echo "FAIL: not every sheet reported the missing module:"; sed 's/^/  /' "$work/err"; failures=$((failures + 1))
fi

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

# Every XML the tool writes stays well-formed whatever the names of the CRS
# (control characters from a WKT) and of the chart (markup, a non-character).
if command -v xmllint > /dev/null; then
  esc=$'\e' bel=$'\a'
  wkt='PROJCRS["Gauss-Kruger '"$esc"'[31mzone 4'"$bel"'",BASEGEOGCRS["Pulkovo'"$esc"' 1942",DATUM["Pulkovo 1942'"$bel"'",
ELLIPSOID["Krassowsky 1940",6378245,298.3,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]]],
CONVERSION["zone '"$esc"'4",METHOD["Transverse Mercator",ID["EPSG",9807]],PARAMETER["Latitude of natural origin",0,ANGLEUNIT["degree",0.0174532925199433]],
PARAMETER["Longitude of natural origin",21,ANGLEUNIT["degree",0.0174532925199433]],PARAMETER["Scale factor at natural origin",1,SCALEUNIT["unity",1]],
PARAMETER["False easting",4500000,LENGTHUNIT["metre",1]],PARAMETER["False northing",0,LENGTHUNIT["metre",1]]],CS[Cartesian,2],
AXIS["northing (X)",north,ORDER[1],LENGTHUNIT["metre",1]],AXIS["easting (Y)",east,ORDER[2],LENGTHUNIT["metre",1]],
USAGE[SCOPE["'"$esc"'"],AREA["a'"$bel"'rea"],BBOX[40,18,70,24]]]'
  expect 0 "a CRS with control characters in its names" -- "$calc" --crs "$wkt" --kml "$work/crs.kml" --svg "$work/crs.svg"
  sed 's/"default-sheet"/"a<b \&amp; \\"c\\" \\uFFFE]]>"/; s/"ВЩ2"/"<\/name>\\uFFFF"/' "$chain" > "$work/charts/names.json"
  expect 0 "a chart of names with markup" -- "$calc" --chart "$work/charts/names.json" --kml "$work/names.kml" --svg "$work/names.svg"
  for xml in crs.kml crs.svg names.kml names.svg; do
    xmllint --noout "$work/$xml" 2> "$work/xmllint" ||
      { echo "FAIL: $xml is no well-formed XML:"; head -3 "$work/xmllint"; failures=$((failures + 1)); }
  done
fi

# Memory running out ends a drawing in its message, never in an abort, under
# any limit on the address space (a sanitizer's build needs more than any).
if ! grep -q __asan_init "$calc"; then
  for limit in 110000 120000 130000 140000 150000 170000 200000; do
    timeout 60 sh -c "ulimit -v $limit; exec \"$calc\" --chart \"$chain\" --pdf \"$work/limited.pdf\" --svg \"$work/limited.svg\"" \
      > /dev/null 2> "$work/err"
    got=$?
    if [ "$got" -gt 1 ] || grep -q 'terminate\|bad_alloc' "$work/err"; then
      echo "FAIL: drawing under a limit of $limit KB: exit $got"; head -3 "$work/err"; failures=$((failures + 1))
    fi
  done
fi

# The standard streams are files like the others: a file option over the
# file the standard output goes to, or over the log read through the standard
# input, is refused before anything is written; a pipe or /dev/null never
# collides. A log that is a folder or a device, or a line without its end,
# ends within the timeout with the log's name.
mkdir "$work/streams"
printf 'kept\n' > "$work/streams/t.tsv"
printf '485.3,612\n' > "$work/streams/log.txt"
cp "$work/streams/log.txt" "$work/streams/log.kept"
expect 2 "a drawing to the standard output that is the table's file" -- \
  sh -c "\"$calc\" --output \"$work/streams/t.tsv\" --svg - >> \"$work/streams/t.tsv\""
stderr_is "Usage: hypergrid-calc: --svg - (the standard output) and --output would both write $work/streams/t.tsv" \
  "the standard output's file named"
expect 2 "the table to a standard output that is a drawing's file" -- \
  sh -c "\"$calc\" --svg \"$work/streams/t.tsv\" >> \"$work/streams/t.tsv\""
expect 2 "--output /dev/stdout beside --svg -" -- bash -o pipefail -c "\"$calc\" --output /dev/stdout --svg - | cat"
for option in --output --gpx; do
  expect 2 "$option over the log read through the standard input" -- \
    sh -c "\"$calc\" --chart \"$chain\" --fixes - $option \"$work/streams/log.txt\" < \"$work/streams/log.txt\""
  grep -q "the file --fixes reads through the standard input" "$work/err" ||
    { echo "FAIL: $option over the standard input's file:"; cat "$work/err"; failures=$((failures + 1)); }
done
same_file "$work/streams/log.txt" "$work/streams/log.kept" "the log read through the standard input"
[ "$(cat "$work/streams/t.tsv")" = kept ] || { echo "FAIL: the table's file changed"; failures=$((failures + 1)); }
expect 0 "a drawing beside a table to /dev/null" -- sh -c "\"$calc\" --svg \"$work/streams/x.svg\" > /dev/null"
expect 0 "a table piped on" -- bash -o pipefail -c "\"$calc\" --chart \"$chain\" --fixes - < \"$work/streams/log.txt\" | cat"
expect 1 "a log of endless zeros" -- "$calc" --chart "$chain" --fixes /dev/zero
stderr_is "/dev/zero: is a device, not a log" "a device named"
for option in --fixes --readings; do
  expect 1 "$option of a folder" -- "$calc" --chart "$chain" "$option" "$work/streams"
  stderr_is "$(printf '%s' "$work/streams" | cut -c1-40)$([ ${#work} -gt 32 ] && printf '…'): is a folder, not a log" \
    "$option of a folder named"
done
expect 1 "a piped log without a line end" -- sh -c "head -c 3000000 /dev/zero | \"$calc\" --chart \"$chain\" --fixes -"
stderr_is "standard input: line 1: longer than 65536 bytes, with no line end within 1 MiB more: the log is read no further" \
  "a line without its end"

# A plain run loads no Qt library; a drawing loads the module.
if LD_DEBUG=libs "$calc" 2>&1 >/dev/null | grep -q 'libQt6'; then
  echo "FAIL: a plain run loads Qt"; failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
