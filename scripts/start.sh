#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The program, the files it reads and its manual; the tests, benchmarks and fuzz targets are
# test.sh's.
KAVELO_TARGETS="kavelo kavelo_data kavelo_manual" "$root/scripts/build.sh" build
exec "$root/build/bin/kavelo" "$@"
