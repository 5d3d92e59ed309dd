#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test. With --sanitize the tests also run
# once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
# The suites spend their time waiting for the simulated probe, its pseudo-terminal and their
# timers, hardly on the processor: several run side by side on each core. Each suite keeps to
# its own temporary folders, pseudo-terminals and program state.
jobs=${KAVELO_TEST_JOBS:-$(($(nproc) * 4))}

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name took $((SECONDS - start)) s"
}

step "the build" "$root/scripts/build.sh" build
step "ctest" ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

if [[ "${1:-}" == "--sanitize" ]]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  step "the sanitizer build" "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVELO_SANITIZE=ON
  # Instrumented code runs several times slower: the suites that wait on the probe keep its own
  # times there (tests/support/probetime.h) and run one a core.
  step "ctest of the sanitizer build" ctest --test-dir "$root/build-asan" --output-on-failure \
    --parallel "$(nproc)"
fi
