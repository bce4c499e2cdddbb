#!/bin/bash
# SPDX-License-Identifier: MIT
# The Processing provider run headless by QGIS's qgis_process: each algorithm
# on the example chain, its GeoPackage read back by ogrinfo.
# Usage: processing_check.sh HYPERGRID_CALC PLUGIN_FOLDER EXAMPLES_FOLDER
set -euo pipefail
calc=$1 plugins=$2 examples=$3
if ! command -v qgis_process.bin >/dev/null; then
  echo "qgis_process.bin is not installed (Debian's qgis)"; exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME=$scratch XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=offscreen
export QGIS_PLUGINPATH=$plugins HYPERGRID_CALC=$calc PYTHONEXECUTABLE=/usr/bin/python3
qgis_process.bin plugins enable hypergrid_processing > "$scratch/enable.txt" 2>&1 || { cat "$scratch/enable.txt"; exit 1; }

fail() { echo "FAILED: $*"; exit 1; }
run() {  # algorithm, then KEY=VALUE parameters
  local algorithm=$1; shift
  qgis_process.bin run "hypergrid:$algorithm" -- "$@" > "$scratch/$algorithm.txt" 2>&1 \
    || { cat "$scratch/$algorithm.txt"; fail "hypergrid:$algorithm"; }
}

qgis_process.bin list 2>/dev/null | grep -q "hypergrid:lattice" || fail "the provider's algorithms are not listed"

run lattice CHART="$examples/chain.json" LATTICE=0 GEOPACKAGE="$scratch/lattice.gpkg"
ogrinfo -ro -so "$scratch/lattice.gpkg" lines | grep -q "Feature Count: [1-9]" || fail "no lines"
ogrinfo -ro -so "$scratch/lattice.gpkg" lines | grep -q "Pulkovo 1942(58) / Gauss-Kruger zone 4" || fail "lines' CRS"

run lattice GEOPACKAGE="$scratch/pair.gpkg"  # the entries' defaults
ogrinfo -ro -q -sql "SELECT COUNT(DISTINCT pair) AS n FROM lines" "$scratch/pair.gpkg" | grep -q "n (Integer) = 1" \
  || fail "one pair from the entries"

printf 'time\tВЩ1\tВЩ2\n2024-05-17T08:30:00Z\t485.3\t612\n2024-05-17T08:31:00Z\t486\t612.5\n' > "$scratch/log.tsv"
run fixes CHART="$examples/chain.json" READINGS="$scratch/log.tsv" GEOPACKAGE="$scratch/fixes.gpkg"
ogrinfo -ro -so "$scratch/fixes.gpkg" fixes | grep -q "Feature Count: 2" || fail "two fixes"

run coverage CHART="$examples/chain.json" LEVELS=5,10 GEOPACKAGE="$scratch/coverage.gpkg"
ogrinfo -ro -so "$scratch/coverage.gpkg" coverage | grep -q "Feature Count: [1-9]" || fail "no contours"
echo "hypergrid Processing provider: lattice, fixes and coverage run"
