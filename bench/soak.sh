#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: runs the whole program against the simulated probe paced at 2400 baud, display mode
# first, then a recording, and prints every minute the CPU share of one core, the wake-ups a
# second of all its threads and resident memory.
# The output also goes to soak-<date>.log in the build folder.
#   bench/soak.sh [display-minutes] [recording-minutes] [build-dir]   (default 15 15 build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
display=${1:-15}
recording=${2:-15}
dir=${3:-$root/build}
cmake --build "$dir" --parallel 2 --target bench_soak >/dev/null
log="$dir/soak-$(date +%Y%m%d-%H%M%S).log"
echo "log: $log"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$dir/bin/bench_soak" "$display" "$recording" | tee "$log"
