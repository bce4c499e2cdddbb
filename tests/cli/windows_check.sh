#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build of hypergrid-calc, run under Wine, against the Linux build:
# the default run and a table of hard cases give the same standard output,
# standard error and exit status, byte for byte. Then what the Windows build
# leaves out says so, and its file writer is checked on its own.
#
#   tests/cli/windows_check.sh LINUX_CALC WINDOWS_CALC_EXE [FILE_WRITER_CHECK_EXE]
#
# Wine runs headless in a prefix of its own, wine-prefix in the Windows build's
# folder (WINEPREFIX overrides it); the first run creates it, which takes a
# while.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 LINUX_CALC WINDOWS_CALC_EXE [FILE_WRITER_CHECK_EXE]" >&2
  exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
writer_check=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT  # this prefix's server, started below
failures=0

export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$windows")/.." && pwd)/wine-prefix}
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='  # no messages, no Mono or Gecko set-up
export LC_ALL=C.UTF-8  # the arguments reach the program as UTF-8 text
unset DISPLAY WAYLAND_DISPLAY
# The prefix's server stays up for all the runs, not started anew for each
# (which takes seconds); a first run creates or updates the prefix, so that no
# message of Wine's own lands in a compared output.
mkdir -p "$WINEPREFIX"
wineserver -p
if ! wine "$windows" --version >"$work/first" 2>&1; then
  echo "FAIL: the Windows build does not start under Wine:"; sed 's/^/  /' "$work/first"; exit 1
fi

# Each case: the arguments, as shell words (quoted where a text has blanks).
cases=(
  ''                                      # the default run
  '--format csv'
  '--format=json'
  '--scale=20000'                         # dense: 6 000 points
  '--scale=20000 --format json'
  '--scale=200000 --format csv'
  '--scale=7000'                          # 17 m of diagonal on paper: 44 000 points
  '--xb=5470200 --yb=5019232'             # a baseline across the sheet
  '--xb=5470200 --yb=5019232 --format csv'
  '--xa=-3000000 --ya=30000000 --xb=9000000 --yb=-2000000'  # stations far away
  '--xa=5600000 --ya=4300000'             # ВМ on the sheet's corner
  '--wavelength=10'                       # lines so sparse that every one is drawn
  '--wavelength=-0.18'
  '--wavelength=1e-3 --scale=50000'       # lines every 5 cm of the diagonal
  '--yb=-4410000'
  "--west=\$'  4300000  \t' --north 5600000."   # blanks around a number
  '--north=5530000 --south=5600000'       # north and south edges swapped
  '--west=4400000 --east=4300000'         # west and east edges swapped
  # Refused and failed runs.
  '--wavelength=0'
  '--wavelength=0 --format json'
  '--west=abc'
  '--west=абв'
  '--west= --east=x'
  "--xa=\$'  5470000 \t'"
  '--north=1e39'
  '--north=1e39 --format csv'
  '--north=5530000 --east=4300000'        # edges that coincide
  '--scale=-1'
  '--scale=0'
  '--scale=1e-60'
  '--scale=2000'                          # more than 20 m on paper
  '--wavelength=1e-6 --north=5530001 --east=4300001 --scale=100'  # line numbers beyond 2^24
  '--xa=2e10 --wavelength=4 --scale=10000'  # ranges too long for a 5 cm step
  # Usage.
  '--bogus'
  '--north'
  '--format xml'
  'extra'
  '--help'
)

# --version names the program alike; the libraries it lists are each build's
# own (the Windows build has neither PROJ nor Qt).
windows_version=$(wine "$windows" --version 2>/dev/null | head -n 1)
if [ "$windows_version" != "$("$linux" --version | head -n 1)" ]; then
  echo "FAIL: hypergrid-calc --version: the Windows build names '$windows_version'"
  failures=$((failures + 1))
fi

# compare NAME: the last Linux and Windows runs' NAME files, byte for byte.
compare() {
  if ! cmp -s "$work/linux.$1" "$work/windows.$1"; then
    echo "FAIL: hypergrid-calc $what: the $1 differs: $(cmp "$work/linux.$1" "$work/windows.$1" 2>&1 | head -1)"
    diff "$work/linux.$1" "$work/windows.$1" | head -6 | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

for case in "${cases[@]}"; do
  eval "args=($case)"
  what=${case:-(the default run)}
  "$linux" "${args[@]}" >"$work/linux.out" 2>"$work/linux.err"
  echo $? >"$work/linux.status"
  wine "$windows" "${args[@]}" >"$work/windows.out" 2>"$work/windows.err"
  echo $? >"$work/windows.status"
  compare out
  compare err
  compare status
done

# What the Windows build has not: it says so and ends with 1.
no_drawings='The drawings are not available in this build of hypergrid-calc.'
no_crs='The coordinate references are not available in this build of hypergrid-calc'
captions=$'Начальная 210\tКонечная 814'
expect_refusal() {  # MESSAGE ARGS...
  local message=$1; shift
  (cd "$work" && wine "$windows" "$@" >/dev/null 2>"$work/windows.err")
  local status=$?
  if [ "$status" -ne 1 ] || [ "$(cat "$work/windows.err")" != "$message" ]; then
    echo "FAIL: hypergrid-calc $* on Windows: exit $status, stderr:"; sed 's/^/  /' "$work/windows.err"
    failures=$((failures + 1))
  fi
}
expect_refusal "$captions"$'\n'"$no_drawings" --pdf sheet.pdf
expect_refusal "$captions"$'\n'"$no_drawings" --svg sheet.svg
expect_refusal "$no_crs" --lonlat
expect_refusal "$no_crs" --shp lines.shp
expect_refusal "$no_crs" --geojson lines.geojson --crs EPSG:28404
if [ -n "$(find "$work" -name 'sheet.*' -o -name 'lines.*' -o -name '.*.*' | head -1)" ]; then
  echo "FAIL: a refused run left a file behind"; failures=$((failures + 1))
fi

if [ -n "$writer_check" ]; then
  mkdir "$work/files"
  if ! (cd "$work/files" && wine "$writer_check"); then
    echo "FAIL: the Windows file writer"; failures=$((failures + 1))
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures Windows checks failed"
  exit 1
fi
echo "Windows build: ${#cases[@]} runs byte for byte as on Linux; refusals and file writer checked"
