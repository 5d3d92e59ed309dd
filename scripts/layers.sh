#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layers of src/: the folders in the order src/CMakeLists.txt adds them (the ground
# first). Fails, naming the place, where
# - a file includes from a folder added after its own,
# - a window folder (display, recording, grid, service, archivewindow) includes from another,
# - a folder added before `widgets` (the logic, which links no widgets) names Qt6::Widgets,
#   Qt6::PrintSupport or a library of a folder added from `widgets` on in its CMakeLists.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

mapfile -t folders < <(sed -nE 's/^add_subdirectory\(([a-z]+)\)$/\1/p' CMakeLists.txt)
declare -A rank
for i in "${!folders[@]}"; do rank[${folders[$i]}]=$i; done
widgets=${rank[widgets]}
windows=" display recording grid service archivewindow "
faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

for folder in "${folders[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS=: read -r line used; do
      [ "$used" = "$folder" ] && continue
      if [ -z "${rank[$used]:-}" ]; then
        fault "src/$file:$line: includes from $used/, which is no folder of src/CMakeLists.txt"
      elif [ "${rank[$used]}" -gt "${rank[$folder]}" ]; then
        fault "src/$file:$line: includes from $used/, a folder above $folder/"
      elif [[ $windows == *" $folder "* && $windows == *" $used "* ]]; then
        fault "src/$file:$line: the window folder $folder/ includes from the window folder $used/"
      fi
    done < <(awk 'match($0, /^#include "[a-z]+\//) { print FNR ":" substr($0, 11, RLENGTH - 11) }' "$file")
  done
done

for folder in "${folders[@]:0:$widgets}"; do
  links=$(sed -n '/target_link_libraries/,/)/p' "$folder/CMakeLists.txt")
  for widget in Qt6::Widgets Qt6::PrintSupport "${folders[@]:$widgets}"; do
    [[ $widget == Qt6::* ]] || widget=kavelo_$widget
    if grep -qw -- "$widget" <<<"$links"; then
      fault "src/$folder/CMakeLists.txt: links $widget, yet $folder/ is below the widgets"
    fi
  done
done

if [ "$faults" -gt 0 ]; then
  echo "layers: $faults faults above"
  exit 1
fi
echo "layers: ${#folders[@]} folders in order, the ${widgets} below widgets link none"
