#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on a text of the language files taken by its number instead of its TextId: a text call
# with a number (text(46), textIn(language, 10)) or a number made into a TextId (TextId(92 +
# row)). A number says nothing of the text and breaks silently when the code moves on; a range
# of texts is an array of TextIds. The language file readers and their tests keep the numbers,
# which are the files' format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

found=0
report() {
  echo "$1"
  found=1
}

# A text call whose first argument (textIn, reportTitle: second) starts with a number; not a
# QString or QByteArray named text made of a count and a character.
calls='(?<![\w.>:])(kavelo::)?((text|textOrDesign|groundText)\(\s*\d|(textIn|reportTitle)\([^,()]*,\s*\d)'
declared='\s*(const\s+)?Q(String|ByteArray)\s+text\('
if hits=$(grep -rnP --include='*.cpp' --include='*.h' "$calls" src tools bench fuzz tests | grep -vP "^[^:]+:\d+:$declared"); then
  report "$hits"
fi
# A number or a sum made into a TextId, in the program, the tools, benchmarks and fuzz targets.
casts='\bTextId\s*[({]|static_cast<\s*(kavelo::)?TextId\s*>'
if hits=$(grep -rnP --include='*.cpp' --include='*.h' "$casts" src tools bench fuzz); then
  report "$hits"
fi
if ((found)); then
  echo "textids: texts by number above; name them in src/platform/textid.h and use the TextId"
  exit 1
fi
echo "textids: every text by its TextId"
