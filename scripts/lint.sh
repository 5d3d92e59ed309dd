#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source file names its licence (scripts/spdx.sh), the layers of src/
# (scripts/layers.sh), that texts are taken by their TextId (scripts/textids.sh), the code's
# format (.clang-format) and runs clang-tidy (.clang-tidy) over the program, the tools and the
# benchmarks. Needs a configured build folder (default: build) for the compile commands. Exits
# non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
cd "$root"

"$root/scripts/spdx.sh" --check
"$root/scripts/layers.sh"
"$root/scripts/textids.sh"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files as formatted"

cmake -S "$root" -B "$root/$dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t units < <(git ls-files 'src/*.cpp' 'tools/*.cpp' 'bench/*.cpp')
# Qt's generated files need the build's moc output first.
cmake --build "$root/$dir" --parallel >/dev/null
# clang-tidy reads each file as it is, without GCC's precompiled header (which clang cannot
# load), so a missing include is a finding too.
mkdir -p "$root/$dir/lint"
sed -E 's/ -Winvalid-pch//g; s/ -include [^ ]*cmake_pch\.hxx//g' "$root/$dir/compile_commands.json" \
  >"$root/$dir/lint/compile_commands.json"
run-clang-tidy -quiet -p "$root/$dir/lint" -j "$(nproc)" "${units[@]/#/$root/}" >"$root/$dir/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$root/$dir/clang-tidy.log" || tail -50 "$root/$dir/clang-tidy.log"
  echo "clang-tidy: findings above (full log: $dir/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: ${#units[@]} files without findings"
