#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence line in every source file's header.
#   scripts/spdx.sh          adds "SPDX-License-Identifier: MIT" as the first
#                            line of the header comment of every source file
#                            that has none (after a "#!" line, keeping a byte
#                            order mark and the file's line ends); a file that
#                            has one is left as it is
#   scripts/spdx.sh --check  changes nothing and fails naming every source
#                            file without the line
# Source files: C++ (.cpp .h .hpp .cc), CMake (CMakeLists.txt, .cmake),
# shell (.sh, and any file starting "#!" with a shell) and Python (.py), as
# git tracks them (every file below the checkout outside a git checkout,
# build folders left out).
set -euo pipefail
cd "$(dirname "$0")/.."

licence="SPDX-License-Identifier: MIT"
# A file has the line when one of its first 10 lines carries an identifier.
has_line() { head -n 10 -- "$1" | grep -q 'SPDX-License-Identifier:'; }

# The comment that starts a line in FILE: "//" or "#"; nothing for a file that
# is no source file.
comment_of() {
  case "$1" in
    *.cpp | *.h | *.hpp | *.cc) echo "//" ;;
    */CMakeLists.txt | CMakeLists.txt | *.cmake | *.sh | *.py) echo "#" ;;
    *)
      # A script without an extension, by its "#!" line.
      if head -c 64 -- "$1" 2>/dev/null | head -n 1 | grep -qE '^#!.*(ba|da|z)?sh'; then echo "#"; fi
      ;;
  esac
}

source_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -path './.git' -prune -o -type f -print0 | sed -z 's|^\./||'
  fi
}

# Adds the line to FILE, whose comment is COMMENT, in place: the file's own
# inode, mode and owner stay; only the one line is added.
add_line() {
  local file=$1 comment=$2 tmp
  tmp=$(mktemp)
  # awk keeps every byte of the other lines; the new line takes the first
  # line's ending (CRLF or LF).
  LC_ALL=C awk -v line="$comment $licence" '
    NR == 1 {
      cr = sub(/\r$/, "") ? "\r" : ""
      bom = ""
      if (substr($0, 1, 3) == "\357\273\277") { bom = "\357\273\277"; $0 = substr($0, 4) }
      if (substr($0, 1, 2) == "#!") { print bom $0 cr; print line cr }
      else { print bom line cr; print $0 cr }
      next
    }
    { print }
    END { if (NR == 0) print line }
  ' "$file" >"$tmp"
  # A file without a final line end keeps it that way.
  if [ -s "$file" ] && [ "$(tail -c 1 -- "$file" | od -An -c | tr -d ' ')" != '\n' ]; then
    truncate -s -1 "$tmp"
  fi
  cat "$tmp" >"$file"
  rm -f "$tmp"
}

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

missing=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  comment=$(comment_of "$file")
  [ -n "$comment" ] || continue
  has_line "$file" && continue
  if $check; then
    missing+=("$file")
  else
    add_line "$file" "$comment"
    echo "added: $file"
  fi
done < <(source_files | LC_ALL=C sort -z)

if $check && [ ${#missing[@]} -gt 0 ]; then
  echo "These source files have no \"$licence\" line in their header (scripts/spdx.sh adds it):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
