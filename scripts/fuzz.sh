#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and libFuzzer (in build-fuzz) and runs each for the given
# number of seconds (default 10), starting from its seeds and every input that ever failed.
# An input that breaks a property is written to fuzz/regressions/<target>/, where ctest runs it
# from then on: commit it with the fix.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  # Every target in fuzz/, so a new one is never left out of CI.
  for f in "$root"/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$f" .cpp)")
  done
fi
dir="$root/build-fuzz"
# Line tables are enough for the sanitizers' reports, and -O1 keeps the compile short.
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVELO_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --parallel --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$root/fuzz/regressions/$t"
  IFS=";" read -r -a seeds <"$dir/fuzz-seeds/$t" || true
  echo "== $t for ${seconds} s"
  if ! "$dir/bin/$t" -max_total_time="$seconds" -max_len=8192 -timeout=5 -rss_limit_mb=1024 \
      -artifact_prefix="$root/fuzz/regressions/$t/" -print_final_stats=1 \
      "$dir/corpus/$t" "${seeds[@]}" 2>"$dir/$t.log"; then
    tail -40 "$dir/$t.log"
    echo "$t: a property failed; the input is in fuzz/regressions/$t/"
    failed=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$dir/$t.log" | tail -2
  fi
done
exit $failed
