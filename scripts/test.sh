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
  # intercept_tls_get_addr=0: the leak check of GCC 12's runtime takes a dynamic thread-local
  # block of glibc 2.36 for one of 32 GB at 0x9cc and crashes at the exit of a process that
  # loaded one ("Tracer caught signal 11", every time for a report in the C locale). Without it
  # the check scans the threads' static thread-local storage only, which can only add reports.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Line tables are all a sanitizer's report needs; full debug information costs a fifth more
  # compile time.
  step "the sanitizer build" "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DKAVELO_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1
  # Instrumented code runs several times slower: the suites that wait on the probe keep its own
  # times there (tests/support/probetime.h) and run one a core.
  step "ctest of the sanitizer build" ctest --test-dir "$root/build-asan" --output-on-failure \
    --parallel "$(nproc)"
fi
