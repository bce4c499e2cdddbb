#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The documents of a build that the package installs, checked as their readers
# read them:
#   tests/package/check_documents.sh BUILD_DIR
# every manual page rendered by man at 80 columns and by groff with every
# warning, without a warning and without a line beyond 80 columns; the desktop
# entry and the AppStream metainfo validated.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: $0 BUILD_DIR}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

shopt -s nullglob
pages=("$build"/man/*.[1-9].gz)
[ ${#pages[@]} -ge 2 ] || fail "no manual pages in $build/man"
for page in "${pages[@]}"; do
  name=$(basename "$page" .gz)
  # man as a user reads the page, in a terminal 80 columns wide.
  out=$(mktemp)
  if ! MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=w -l "$page" >"$out" 2>"$out.err"; then
    fail "man -l $name: $(head -3 "$out.err")"
  elif [ -s "$out.err" ]; then
    fail "man -l $name warns:"
    sed 's/^/  /' "$out.err" | head -20
  fi
  # Characters, not bytes: the pages hold Cyrillic names.
  wide=$(perl -CSD -ne 's/\e\[[0-9;]*m//g; s/.\x08//g; chomp; print "$_\n" if length > 80' "$out" | head -3)
  [ -z "$wide" ] || fail "$name has lines beyond 80 columns: $wide"
  # groff with every warning enabled.
  if ! zcat "$page" | LC_ALL=C.UTF-8 groff -ww -k -man -Tutf8 >/dev/null 2>"$out.err" || [ -s "$out.err" ]; then
    fail "groff -ww $name warns:"
    sed 's/^/  /' "$out.err" | head -20
  fi
  rm -f "$out" "$out.err"
done

desktop-file-validate src/app/resources/hypergrid.desktop || fail "desktop-file-validate hypergrid.desktop"

metainfo=("$build"/share/metainfo/*.metainfo.xml)
if [ ${#metainfo[@]} -ne 1 ]; then
  fail "no AppStream metainfo in $build/share/metainfo"
elif ! report=$(appstreamcli validate --no-net --explain "${metainfo[0]}" 2>&1); then
  fail "appstreamcli validate $(basename "${metainfo[0]}"):"
  echo "$report" | sed 's/^/  /'
fi

[ "$failures" -eq 0 ] || exit 1
echo "Documents: ${#pages[@]} manual pages render without warnings within 80 columns; desktop entry and metainfo valid"
