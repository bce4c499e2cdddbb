#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set-up, build and run for a Debian 12 machine.
#   scripts/dev.sh run    install what is missing, build, open the window
#   scripts/dev.sh test   install what is missing, build, run every test:
#                         the formatting and the licence lines checked,
#                         GCC build and tests, its Debian package installed and
#                         checked, the Windows build under Wine, Clang build and
#                         tests, then the AddressSanitizer + UBSan build and tests
#   scripts/dev.sh bench  install what is missing, build, run the benchmarks
#   scripts/dev.sh format [--check]
#                         formats src/, tests/ and bench/ in place with
#                         .clang-format; --check changes nothing and fails
#                         naming the files that are not formatted
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ clang cmake ninja-build pkg-config
          qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev fonts-wine qt6-translations-l10n qt6-l10n-tools
          libproj-dev proj-data proj-bin libshp-dev gdal-bin libutfcpp-dev
          libgeographiclib-dev geographiclib-tools
          help2man dpkg-dev file lintian desktop-file-utils man-db poppler-utils
          libxml2-utils g++-mingw-w64-x86-64 wine wine64 locales ccache clang-format
          appstream libgdal-dev gpsbabel qgis qgis-providers python3-qgis)

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Wait for another apt-get on the machine instead of failing at once.
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# Locales with a decimal comma, under which the tests check that every file
# and output keeps "." in its numbers.
test_locales=(ru_RU.UTF-8 de_DE.UTF-8)
generate_locales() {
  local missing=()
  for l in "${test_locales[@]}"; do
    # `locale -a` spells them in lower case without the hyphen: ru_RU.utf8.
    locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Generating locales: ${missing[*]}"
  for l in "${missing[@]}"; do
    if grep -q "^# *$l UTF-8" /etc/locale.gen; then
      "${sudo[@]}" sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo[@]}" locale-gen >/dev/null
}

# Compiler results are kept by ccache across builds and checkouts: paths below
# the checkout are hashed relative to it, so a fresh clone reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
launcher() { command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache; return 0; }

build() {  # build DIR [cmake options...]; $CXX picks the compiler of a new DIR
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja $(launcher) "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

stage_start=$SECONDS
stage() {  # prints how long the last stage took and names the next one
  [ -n "${stage_name:-}" ] && printf '== %s: %d s\n' "$stage_name" $((SECONDS - stage_start))
  stage_name=${1:-}
  stage_start=$SECONDS
  [ -n "$stage_name" ] && printf '== %s\n' "$stage_name"
  return 0
}

# Lintian's tags that the package keeps, each for the reason the README gives
# (Build, install, package); the check fails on any other tag, and on a tag
# here that the README does not explain.
lintian_kept=(no-homepage-field package-contains-documentation-outside-usr-share-doc
              spelling-error-in-binary typo-in-manual-page)

# The Debian package of build DIR: made twice with SOURCE_DATE_EPOCH set and
# compared by hash, checked by lintian --pedantic, its documents rendered and
# validated, installed; the installed programs must answer --version without
# a window, hypergrid-calc must give the pinned default run and write a
# drawing, and every manual page must be found. The package is removed again
# whatever the outcome.
check_package() {
  local dir=$1
  # The date of the release: the last commit's, as a rebuild of these sources
  # would take it.
  local epoch
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
  # Made under umask 022, as dpkg-buildpackage makes every package: cpack
  # takes the folders' and its archive members' modes from the umask.
  make_deb() {
    rm -rf "$dir"/hypergrid_*.deb "$dir"/_CPack_Packages
    (umask 0022 && cd "$dir" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB >/dev/null)
  }
  make_deb
  local debs=("$dir"/hypergrid_*.deb)
  local deb=$PWD/${debs[0]}
  # Reproducible: the package made again from a fresh staging folder, every
  # built file's time moved to now, is the same file. The programs are not
  # compiled again: GCC gives the same objects for the same sources and flags,
  # and what a rebuild could change besides (times, order, owners, modes, the
  # dates in the documents) is all made here anew.
  local first
  first=$(sha256sum <"$deb")
  find "$dir/bin" "$dir/man" "$dir/debian" "$dir/share" -type f -exec touch {} +
  make_deb
  [ "$(sha256sum <"$deb")" = "$first" ] || {
    echo "The Debian package is not reproducible: two builds with SOURCE_DATE_EPOCH=$epoch differ" >&2
    exit 1
  }

  # Every tag lintian reports, pedantic ones included, fails the check unless
  # it is kept above, and a kept tag must be explained in the README.
  local tag
  for tag in "${lintian_kept[@]}"; do
    grep -q "\`$tag\`" README.md || {
      echo "lintian tag $tag is kept but the README does not explain it" >&2
      exit 1
    }
  done
  local kept
  kept=$(IFS=,; echo "${lintian_kept[*]}")
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
    ${kept:+--suppress-tags "$kept"} "$deb"
  bash tests/package/check_documents.sh "$dir"

  # Minimal images tell dpkg to leave out /usr/share/man; the package's own
  # pages are let through so that the check below sees them.
  local keep_pages=()
  if grep -hqs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "dpkg leaves out /usr/share/man here; installing hypergrid's manual pages regardless"
    keep_pages=(-o 'DPkg::Options::=--path-include=/usr/share/man/man[15]/hypergrid*')
  fi
  "${apt_get[@]}" install -y -qq "${keep_pages[@]}" "$deb" >/dev/null
  trap '"${apt_get[@]}" remove -y -qq hypergrid >/dev/null' EXIT

  local out
  out=$(mktemp -d)
  /usr/bin/hypergrid-calc --svg "$out/sheet.svg" --geojson "$out/lines.geojson" \
    >"$out/run.tsv" 2>"$out/captions"
  cmp "$out/run.tsv" tests/fixtures/default-run.tsv
  test -s "$out/sheet.svg"      # the drawing module is found where it is installed
  test -s "$out/lines.geojson"  # and so is the geodesy module
  # --version names the libraries, found where they are installed; the window
  # answers without a display.
  /usr/bin/hypergrid-calc --version >"$out/calc.version"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/hypergrid --version >"$out/window.version"
  for program in calc window; do
    grep -qx "hypergrid\(-calc\)\? $(sed -n 's/^project(hypergrid VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
      "$out/$program.version" &&
      grep -q '^PROJ [0-9]' "$out/$program.version" && grep -q '^GeographicLib [0-9]' "$out/$program.version" &&
      grep -q '^Qt [0-9]' "$out/$program.version" || {
      echo "The installed $program's --version does not name the program and its libraries:" >&2
      cat "$out/$program.version" >&2
      exit 1
    }
  done
  local page
  for page in hypergrid.1 hypergrid-calc.1 hypergrid-chart.5; do
    [ "$(man -w "${page##*.}" "${page%.*}" 2>/dev/null)" = "/usr/share/man/man${page##*.}/$page.gz" ] || {
      echo "man -w ${page##*.} ${page%.*} found '$(man -w "${page##*.}" "${page%.*}" 2>&1)'" >&2
      exit 1
    }
  done
  rm -r "$out"

  "${apt_get[@]}" remove -y -qq hypergrid >/dev/null
  trap - EXIT
  echo "Package $(basename "$deb"): reproducible, lintian --pedantic clean but for the README's tags," \
    "documents valid, installed, --version and the default run as pinned, manual pages found, removed"
}

# The Windows build of hypergrid-calc (MinGW-w64, no drawings), run under Wine
# against the plain build's: the same bytes and exit status for every case.
windows_check() {
  cmake -S . -B build-mingw -G Ninja $(launcher) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DHYPERGRID_WINDOW=OFF -DHYPERGRID_TESTS=OFF -DHYPERGRID_BENCHMARKS=OFF >/dev/null
  cmake --build build-mingw --target hypergrid-calc safe_file_windows_check -j "$(nproc)"
  bash tests/cli/windows_check.sh build/bin/hypergrid-calc build-mingw/bin/hypergrid-calc.exe \
    build-mingw/bin/safe_file_windows_check.exe
}

# The sources the project's .clang-format governs.
formatted_sources() { find src tests bench -name '*.cpp' -o -name '*.h' | LC_ALL=C sort; }

case "${1:-}" in
  run)
    install_missing
    build build -DHYPERGRID_WINDOW=ON -DHYPERGRID_TESTS=OFF -DHYPERGRID_BENCHMARKS=OFF
    exec ./build/bin/hypergrid
    ;;
  test)
    install_missing
    generate_locales
    export QT_QPA_PLATFORM=offscreen
    # Every part must build here: none may be skipped for a missing package.
    # Warnings fail the build here: the code builds clean under both compilers.
    parts=(-DHYPERGRID_WINDOW=ON -DHYPERGRID_TESTS=ON -DHYPERGRID_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    stage "Formatting and licence lines"
    mapfile -t sources < <(formatted_sources)
    clang-format --dry-run --Werror --style=file "${sources[@]}"
    bash scripts/spdx.sh --check
    stage "GCC build and tests"
    CXX=g++ build build "${parts[@]}" -DCMAKE_INSTALL_PREFIX=/usr
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    stage "Debian package"
    check_package build
    stage "Windows build under Wine"
    windows_check
    stage "Clang build and tests"
    # The benchmarks are built here too (not run), so that they keep building.
    CXX=clang++ build build-clang "${parts[@]}" -DHYPERGRID_BENCHMARKS=ON
    ctest --test-dir build-clang --output-on-failure -j "$(nproc)"
    stage "AddressSanitizer + UBSan build and tests"
    CXX=g++ build build-sanitize "${parts[@]}" -DHYPERGRID_SANITIZE=ON
    # intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 can mistake a
    # module's dynamic thread-local block under glibc 2.36 for an older
    # layout, and its leak tracer then faults as the process exits ("Tracer
    # caught signal 11") after every test has passed. Leaks are still checked.
    ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
      ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    stage
    ;;
  bench)
    install_missing
    build build-release -DCMAKE_BUILD_TYPE=Release -DHYPERGRID_TESTS=OFF -DHYPERGRID_BENCHMARKS=ON
    ./build-release/bin/hypergrid_bench
    ./build-release/bin/hypergrid_truelattice_bench
    ./build-release/bin/hypergrid_coverage_bench
    ./build-release/bin/hypergrid_chart_view_bench
    ./build-release/bin/hypergrid_crs_choice_bench
    ;;
  format)
    packages=(clang-format)  # nothing else is needed to format
    install_missing
    mapfile -t sources < <(formatted_sources)
    case "${2:-}" in
      "") clang-format -i --style=file "${sources[@]}" ;;
      --check) clang-format --dry-run --Werror --style=file "${sources[@]}" ;;
      *)
        echo "usage: $0 format [--check]" >&2
        exit 2
        ;;
    esac
    ;;
  *)
    echo "usage: $0 run|test|bench|format [--check]" >&2
    exit 2
    ;;
esac
