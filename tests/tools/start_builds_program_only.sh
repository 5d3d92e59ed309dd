#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's start command builds the program, its files and its manual, and none of the
# test suites, benchmarks or fuzz targets: those are the test command's, and on a small machine
# they cost minutes before the window shows. Reads the targets from scripts/start.sh itself and
# asks the build tool what building them would run.
set -euo pipefail
root=$1 build=$2
line=$(grep -o 'KAVELO_TARGETS="[^"]*"' "$root/scripts/start.sh" || true)
[[ -n $line ]] || { echo "start.sh names no targets: it would build everything"; exit 1; }
eval "$line"
commands=$(for t in $KAVELO_TARGETS; do ninja -C "$build" -t commands "$t"; done)
grep -q 'bin/kavelo ' <<<"$commands" || grep -q 'bin/kavelo$' <<<"$commands" \
  || { echo "the program itself is not built"; exit 1; }
if grep -Eo 'bin/(tst_|bench_|fuzz_|probe-sim|kavelo-shots)[A-Za-z0-9_-]*' <<<"$commands" | sort -u | grep .; then
  echo "start.sh builds the executables above"
  exit 1
fi
for t in $KAVELO_TARGETS; do ninja -C "$build" -t query "$t" >/dev/null || { echo "no target $t"; exit 1; }; done
echo "start.sh builds: $KAVELO_TARGETS"
