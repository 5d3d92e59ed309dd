#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when one of the given programs needs Qt's widget or print library at run time (its
# NEEDED entries, as the loader reads them), naming the program and the library.
set -euo pipefail
faults=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
  [ -n "$needed" ] || { echo "$program: no NEEDED entries read"; faults=$((faults + 1)); }
  for lib in $needed; do
    case $lib in
      libQt6Widgets.* | libQt6PrintSupport.*) echo "$program needs $lib"; faults=$((faults + 1)) ;;
    esac
  done
  echo "$program:" $needed
done
[ "$faults" -eq 0 ]
