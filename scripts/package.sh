#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: ./scripts/package.sh [builddir] (default: build) leaves
# kavelo_<version>_<arch>.deb in <builddir>/package/.
# With --lint it then judges the package as a distribution does: lintian (any error or warning
# not overridden, with its reason, in debian/kavelo.lintian-overrides fails), the AppStream
# metadata (appstreamcli validate) and the menu entry (desktop-file-validate), each on the file
# as the package holds it.
# With --check (as root, on Debian) it does the same, then installs the package with apt-get,
# starts the installed kavelo without a display, removes the package again and checks that the
# user's files stay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=no
lint=no
args=()
for a in "$@"; do
  case $a in
    --check) check=yes lint=yes ;;
    --lint) lint=yes ;;
    *) args+=("$a") ;;
  esac
done
dir=$root/${args[0]:-build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --parallel 2
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB -B "$dir/package" >/dev/null)
deb=$(ls "$dir"/package/kavelo_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends

if [[ "$lint" == yes ]]; then
  contents=$(mktemp -d)
  trap 'rm -rf "$contents"' EXIT
  dpkg-deb -x "$deb" "$contents"
  lintian --fail-on error,warning "$deb"
  echo "lintian: nothing but the written overrides"
  appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
  desktop-file-validate "$contents"/usr/share/applications/*.desktop
  echo "desktop-file-validate: menu entry valid"
  rm -rf "$contents"
  trap - EXIT
fi

[[ "$check" == yes ]] || exit 0
if dpkg-query -W -f='${Status}' kavelo 2>/dev/null | grep -q 'install ok installed'; then
  echo "kavelo is installed already; --check leaves it alone" >&2
  exit 1
fi
home=$(mktemp -d)
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kavelo >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
# A user's own file, as the program writes it.
mkdir -p "$home/.local/share/kavelo"
echo "COM9 /dev/ttyUSB9" > "$home/.local/share/kavelo/serialports.cfg"
HOME=$home kavelo-probe ports | grep -q "^COM9"$'\t'"/dev/ttyUSB9$"
HOME=$home kavelo-probe measure --port Demo --range 0 --filter 0 >/dev/null
# The program starts and waits at its start window until it is ended.
HOME=$home QT_QPA_PLATFORM=offscreen timeout 3 kavelo && { echo "kavelo ended by itself" >&2; exit 1; }
[[ $? -eq 124 ]] || { echo "kavelo did not start" >&2; exit 1; }
test -f /usr/share/applications/io.kavelo.Kavelo.desktop
test -f /usr/share/metainfo/io.kavelo.Kavelo.metainfo.xml
test -f /usr/share/doc/kavelo/manual-en.html
man -w kavelo kavelo-probe probe-sim >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kavelo >/dev/null
if command -v kavelo >/dev/null; then echo "kavelo is still there after the removal" >&2; exit 1; fi
test -f "$home/.local/share/kavelo/serialports.cfg"
echo "package installs, starts and removes; the user's files stay"
