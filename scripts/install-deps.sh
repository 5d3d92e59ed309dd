#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, running and testing need, if any is missing.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev qt6-serialport-dev qt6-svg-dev libgl-dev qt6-qpa-plugins clang-format clang-tidy
          dpkg-dev file
          poppler-utils libzip-dev pkgconf libreoffice-writer-nogui
          clang libclang-rt-14-dev lld
          fonts-liberation2 qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql postgresql
          lintian help2man desktop-file-utils appstream man-db
          at-spi2-core python3-pyatspi dbus xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
