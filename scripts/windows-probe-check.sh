#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows installer as a user gets it: ./scripts/windows-probe-check.sh [SETUP.exe]
# (default: the newest build-windows/kavelo-*-setup.exe that `windows.sh --package` wrote).
#  - installs it silently (`setup.exe /S`) into a Wine prefix of its own, which it removes at
#    the end, and checks the installed files and the uninstaller;
#  - serves the simulated probe on a pseudo-terminal mapped into that prefix as COM7, runs the
#    installed `kavelo-probe.exe measure --port COM7` against it, and the Linux
#    `kavelo-probe measure --port COM7` against a second simulator with the same readings;
#  - fails unless both print the same values (the date and time of each line left aside) and
#    the probe heard the same commands from both, the program wrote nothing into its installed
#    folder, and the uninstaller leaves the user's files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-$(ls -t "$root"/build-windows/kavelo-*-setup.exe 2>/dev/null | head -1)}
[[ -f $setup ]] || { echo "windows-probe-check: no installer; run ./scripts/windows.sh --package first" >&2; exit 2; }

step() { echo "== $*"; }
fail() { echo "windows-probe-check: $*" >&2; exit 1; }

# The Linux programs, built for this machine beside the Windows build, as windows.sh --test does.
step "building the simulated probe and kavelo-probe for this machine"
"$root/scripts/install-deps.sh" >/dev/null
KAVELO_TARGETS="probe-sim kavelo-probe" "$root/scripts/build.sh" build-windows/host >/dev/null
host=$root/build-windows/host/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/kavelo-wincheck-XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all
sims=()
finish() {
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

step "installing $(basename "$setup") into a new Wine prefix"
DISPLAY='' wineboot --init >/dev/null 2>&1 || true
wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
installed=$WINEPREFIX/drive_c/Program\ Files/KAVELO
for file in kavelo.exe kavelo-probe.exe uninstall.exe qt.conf KAVELO.EN Aktuelle_Faktoren.KFA doc/manual-en.html; do
  [[ -f $installed/$file ]] || fail "the installer left out $file"
done
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/KAVELO
[[ -f $start_menu/KAVELO.lnk ]] || fail "no Start-menu entry"
sleep 1 # a file written from now on is newer than this mark
touch "$work/installed.list"

# A simulator with fixed readings (Y beyond the range, so the overflow is compared too); its log
# of the commands heard goes to a file, and its device path into $device. Not run in a
# subshell: the simulators must stay known to finish().
simulate() { # LOG
  local log=$1 _
  "$host/probe-sim" --x 500 --y 1023 --z 37 --battery 470 </dev/null >"$log" 2>&1 &
  sims+=($!)
  for _ in $(seq 50); do
    [[ -s $log ]] && break
    sleep 0.1
  done
  device=$(head -1 "$log")
  [[ $device == /dev/* ]] || fail "the simulator gave no device: $device"
}

measure=(measure --port COM7 --range 1 --filter 3 --cycles 3)
step "measuring with the installed kavelo-probe.exe on COM7"
# COM7 made as a Wine user makes a port (the simulator's own --com-link takes COM10 and above,
# for the suites): Wine's port table, read when its server starts again, which also lists the
# port in the system's serial device map. The prefix is this script's alone, so no other
# program reaches that terminal.
simulate "$work/windows-sim.log"
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$device" /f >/dev/null 2>&1 || fail "Wine took no COM7"
wineserver -k
wineserver -w
wine "$installed/kavelo-probe.exe" "${measure[@]}" >"$work/windows.out" 2>"$work/windows.err" ||
  fail "kavelo-probe.exe failed: $(cat "$work/windows.err")"

step "measuring with the Linux kavelo-probe"
simulate "$work/linux-sim.log"
mkdir -p "$work/linux"
cp "$root/data/Aktuelle_Faktoren.KFA" "$work/linux/"
printf 'COM7 %s\r\n' "$device" >"$work/linux/serialports.cfg"
"$host/kavelo-probe" "${measure[@]}" --dir "$work/linux" >"$work/linux.out" 2>"$work/linux.err" ||
  fail "kavelo-probe failed: $(cat "$work/linux.err")"

# Each line: date, time, then the values; Windows ends its lines with CR LF.
values() { tr -d '\r' <"$1" | cut -f3-; }
commands() { grep '^CMD ' "$1"; }
echo "Windows: $(values "$work/windows.out" | head -1)"
echo "Linux:   $(values "$work/linux.out" | head -1)"
[[ $(values "$work/windows.out" | wc -l) -eq 3 ]] || fail "kavelo-probe.exe printed no 3 lines: $(cat "$work/windows.out")"
diff <(values "$work/windows.out") <(values "$work/linux.out") || fail "the values differ"
diff <(commands "$work/windows-sim.log") <(commands "$work/linux-sim.log") || fail "the probe heard other commands"

# The installed folder holds what the installer put there and nothing the program wrote.
[[ $(find "$installed" -newer "$work/installed.list" -type f | wc -l) -eq 0 ]] ||
  fail "the program wrote into its installed folder: $(find "$installed" -newer "$work/installed.list" -type f)"

step "uninstalling"
# A file of the user's, which the uninstaller leaves.
roaming=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -1)
[[ -n $roaming ]] || fail "the prefix has no AppData\\Roaming"
user_folder=$roaming/kavelo
mkdir -p "$user_folder"
echo kept >"$user_folder/Aufzeichnung.dat"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
wineserver -w
# The uninstaller copies itself away and runs from there; give it a moment to end.
for _ in $(seq 50); do
  [[ -e $installed/kavelo.exe ]] || break
  sleep 0.2
done
[[ ! -e $installed/kavelo.exe ]] || fail "the uninstaller left kavelo.exe"
[[ ! -e $start_menu/KAVELO.lnk ]] || fail "the uninstaller left the Start-menu entry"
[[ $(cat "$user_folder/Aufzeichnung.dat") == kept ]] || fail "the uninstaller took the user's file"
step "the installed kavelo-probe.exe reads the same values as the Linux tool"
