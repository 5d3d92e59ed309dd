#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into the given folder (default: build). Extra arguments go to cmake.
# KAVELO_TARGETS, when set, names the targets to build (default: all of them).
# ccache is used when the machine has it: rebuilds of an unchanged file (another build folder,
# another checkout of the same tree) then take no compiler time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the tree hash as relative ones, so two checkouts share their results.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${KAVELO_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$root/$dir" --parallel "${targets[@]}"
