#!/usr/bin/env bash
# Builds the Debian package: ./scripts/package.sh [builddir] (default: build) leaves
# kavelo_<version>_<arch>.deb in <builddir>/package/.
# With --check (as root, on Debian) it then installs the package with apt-get, starts the
# installed kavelo without a display, removes the package again and checks that the user's
# files stay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=no
args=()
for a in "$@"; do
  if [[ "$a" == "--check" ]]; then check=yes; else args+=("$a"); fi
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
test -f /usr/share/applications/kavelo.desktop
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kavelo >/dev/null
if command -v kavelo >/dev/null; then echo "kavelo is still there after the removal" >&2; exit 1; fi
test -f "$home/.local/share/kavelo/serialports.cfg"
echo "package installs, starts and removes; the user's files stay"
