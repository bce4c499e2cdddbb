#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   scripts/dev.sh run    install what is missing, build, open the window
#   scripts/dev.sh test   install what is missing, build, run every test
#                         (plain build, then AddressSanitizer + UBSan build)
#   scripts/dev.sh bench  install what is missing, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config
          qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev fonts-wine poppler-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    build build -DHYPERGRID_TESTS=OFF -DHYPERGRID_BENCHMARKS=OFF
    exec ./build/bin/hypergrid
    ;;
  test)
    install_missing
    export QT_QPA_PLATFORM=offscreen
    build build -DHYPERGRID_BENCHMARKS=OFF
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    build build-sanitize -DHYPERGRID_SANITIZE=ON -DHYPERGRID_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    ;;
  bench)
    install_missing
    build build-release -DCMAKE_BUILD_TYPE=Release -DHYPERGRID_TESTS=OFF
    ./build-release/bench/hypergrid_bench
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
