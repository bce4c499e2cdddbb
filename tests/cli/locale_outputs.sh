#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hypergrid-calc writes the same bytes in every locale: each format and file,
# a single run and a batch of charts with drawings (the drawings load Qt,
# whose application object switches the C library to the user's locale), under
# locales with a decimal comma against the C locale.
set -u
calc=$(realpath "$1")
chain=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Qt orders a PDF's font objects by a hash seeded anew in every process: a
# fixed seed makes two runs' PDFs comparable byte for byte.
export QT_HASH_SEED=0

# Two sheets in one file: the second is written after the drawings loaded Qt.
sed -e '1s/^/[/' -e 's/"name": "default-sheet"/"name": "first"/' "$chain" > "$work/batch.json"
printf ',\n' >> "$work/batch.json"
sed -e 's/"name": "default-sheet"/"name": "second"/' "$chain" >> "$work/batch.json"
printf ']\n' >> "$work/batch.json"

# run NAME ARGS...: one run in the current folder, its output in NAME, its
# messages in NAME.err and its exit status in NAME.status.
run() {
  local name=$1; shift
  timeout 120 "$calc" "$@" > "$name" 2> "$name.err"
  echo $? > "$name.status"
}

# run_all DIR: every output into DIR, under the locale of the environment.
run_all() {
  local dir=$1
  mkdir -p "$dir"
  (
    cd "$dir" || exit 1
    for format in tsv csv json; do
      run "single.$format" --lonlat --format "$format"
    done
    run files.csv --lonlat --format csv --pdf s.pdf --svg s.svg --geojson s.geojson --kml s.kml --shp s.shp
    run ellipsoid.json --lattice ellipsoid --lonlat --format json --geojson e.geojson
    run compare.tsv --compare
    run chain.csv --chart "$chain" --lonlat --format csv --pdf c.pdf --svg c.svg --geojson c.geojson \
      --kml c.kml --shp c.shp
    run batch.json --chart "$work/batch.json" --lonlat --format json --pdf 'b-{name}.pdf' --paper A4 \
      --svg 'b-{name}.svg' --geojson 'b-{name}.geojson' --kml 'b-{name}.kml' --shp 'b-{n}.shp'
    run fix.tsv --chart "$work/batch.json" --lonlat --svg 'f-{n}.svg' --fix 485.3,612
    run batch.csv --chart "$work/batch.json" --lonlat --format csv --svg 'l-{n}.svg'
    printf 'time,ВЩ1,ВЩ2\n2024-05-17T08:30:00Z,485.3,612\n2024-05-17T08:31:00Z,486.25,612.5\n' > log.csv
    printf '5550000.5\t4350000.25\n5560000\t4360000\n' > points.tsv
    run fixes.json --chart "$chain" --fixes log.csv --lonlat --format json --all-crossings --gpx fixes.gpx
    run readings.csv --chart "$chain" --readings points.tsv --lonlat --format csv --lattice ellipsoid
  )
}

# The date a PDF was made is the only part that may differ between two runs.
comparable() {
  case $1 in
    *.pdf) LC_ALL=C sed -E 's/\(D:[0-9]{14}[^)]*\)/(D:)/g' "$1" ;;
    *) cat "$1" ;;
  esac
}

LC_ALL=C LANG=C run_all "$work/C"
count=$(find "$work/C" -type f | wc -l)
[ "$count" -ge 40 ] || { echo "FAIL: only $count files in the C locale"; failures=$((failures + 1)); }
for locale in ru_RU.UTF-8 de_DE.UTF-8; do
  if ! LC_ALL=$locale locale -k decimal_point 2>/dev/null | grep -q '","'; then
    echo "FAIL: the locale $locale is not generated (locale-gen)"; failures=$((failures + 1)); continue
  fi
  LANG=$locale LC_ALL=$locale LC_NUMERIC=$locale run_all "$work/$locale"
  for file in "$work/C"/*; do
    name=$(basename "$file")
    other="$work/$locale/$name"
    if [ ! -e "$other" ] || ! cmp -s <(comparable "$file") <(comparable "$other"); then
      echo "FAIL: $name differs under $locale"; failures=$((failures + 1))
    fi
  done
done
# The runs themselves succeeded.
for status in "$work/C"/*.status; do
  if [ "$(cat "$status")" != 0 ]; then
    echo "FAIL: ${status%.status}: exit $(cat "$status"): $(head -1 "${status%.status}.err")"
    failures=$((failures + 1))
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
