#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence line at the top of every source file of the project.
#
#   ./scripts/spdx.sh --check   names each file without an SPDX-License-Identifier line and fails
#   ./scripts/spdx.sh --add     gives each such file the project's line, in its comment syntax
#
# The line is the first line, or the second after a shebang, an XML declaration or an HTML
# doctype, which must stay first. --check takes any licence identifier there (the AppStream
# metadata is CC0-1.0), --add writes the project's. A file type without a rule below fails the
# check, so that each new kind of file gets a decision.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
license=GPL-3.0-or-later

# Files that carry no licence line, and why. Their licence is stated in debian/copyright.
exempt() {
  case $1 in
    LICENSE) echo "the licence text itself" ;;
    debian/copyright.in) echo "states the licences in its own fields" ;;
    debian/kavelo.doc-base) echo "doc-base control format, read by install-docs, has no comments" ;;
    debian/changelog.in) echo "Debian changelog format, read by dpkg and lintian, has no comments" ;;
    data/.gitattributes) return 1 ;;
    data/*) echo "shipped data the program reads: the language and factor files have fixed line formats and are compared byte for byte" ;;
    tests/*/data/*) echo "test fixture, its bytes are the test" ;;
    fuzz/seeds/* | fuzz/regressions/*) echo "fuzz input, its bytes are the test" ;;
    *.png) echo "picture, no place for text" ;;
    *) return 1 ;;
  esac
}

# The comment syntax of a file: slash, hash, markup, or nothing when no rule knows the type.
syntax() {
  local name=${1%.in} # a template has the syntax of what it becomes
  case $name in
    *.cpp | *.h) echo slash ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | .ci/run | *.desktop | *.h2m | \
      .gitignore | */.gitignore | .gitattributes | */.gitattributes | .clang-format | .clang-tidy | \
      *.lintian-overrides) echo hash ;;
    *.xml | *.html | *.md) echo markup ;;
    *) ;;
  esac
}

# The line number the licence line belongs on: 2 after a first line that must stay first.
place() {
  local first
  first=$(head -n 1 "$1")
  case $first in
    '#!'* | '<?xml'* | '<!DOCTYPE'* | '<!doctype'*) echo 2 ;;
    *) echo 1 ;;
  esac
}

has_line() {
  sed -n "$(place "$1")p" "$1" | grep -q 'SPDX-License-Identifier: [A-Za-z0-9.+-]'
}

add_line() {
  local file=$1 text
  case $(syntax "$file") in
    slash) text="// SPDX-License-Identifier: $license" ;;
    hash) text="# SPDX-License-Identifier: $license" ;;
    markup) text="<!-- SPDX-License-Identifier: $license -->" ;;
  esac
  local at
  at=$(place "$file")
  local tmp
  tmp=$(mktemp "$file.XXXXXX")
  if [[ $at == 1 ]]; then
    { printf '%s\n' "$text"; cat "$file"; } >"$tmp"
  else
    { head -n 1 "$file"; printf '%s\n' "$text"; tail -n +2 "$file"; } >"$tmp"
  fi
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
}

mode=${1:-}
[[ $mode == --check || $mode == --add ]] || { echo "usage: $0 --check|--add" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||' | sort)
fi

missing=0 unknown=0 added=0
for f in "${files[@]}"; do
  [[ -f $f ]] || continue # deleted in the work tree
  exempt "$f" >/dev/null && continue
  if [[ -z $(syntax "$f") ]]; then
    echo "$f: no licence-line rule for this type of file (add one to scripts/spdx.sh)" >&2
    unknown=$((unknown + 1))
    continue
  fi
  has_line "$f" && continue
  if [[ $mode == --add ]]; then
    add_line "$f"
    added=$((added + 1))
  else
    echo "$f: no SPDX-License-Identifier line" >&2
    missing=$((missing + 1))
  fi
done

if [[ $mode == --add ]]; then
  echo "spdx: licence line added to $added files"
else
  ((missing == 0)) && echo "spdx: every source file names its licence"
fi
((missing == 0 && unknown == 0))
