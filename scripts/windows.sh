#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for 64-bit Windows on Debian 12 with MinGW: ./scripts/windows.sh
# [--test] [--package].
#  - installs what is missing (the MinGW compilers, Wine, NSIS, a deb-src line for the
#    sources), builds SQLite, zlib, libzip and then Qt 6.4.2 for MinGW from Debian's source
#    packages once into a cache outside the clone, and cross-builds the program into
#    build-windows/, ready to run there (bin/ holds the DLLs, plugins and Qt's translations
#    beside the programs);
#  - --test also builds the test suites and runs them under Wine, without a display;
#  - --package writes build-windows/kavelo-<version>-setup.exe (an NSIS installer: Program
#    Files, a Start-menu entry, an uninstaller that leaves the user's files) and
#    build-windows/kavelo-<version>-windows.zip, the same files to run from any folder.
# KAVELO_QT_CACHE (default ~/.cache/kavelo) holds the builds: the libraries in
# mingw-libs-<key>, Qt in qt-windows-<key>. A key is a hash of the source packages' versions,
# the compiler's and the options the build passes, so a change of any of them builds again (a
# new libraries' key gives Qt a new one too). KAVELO_QT_SOURCES may name a folder that already
# holds the source packages (their .dsc and tarballs). KAVELO_JOBS (default: every core) and
# KAVELO_QT_JOBS (default: KAVELO_JOBS) bound the builds' and the suites' parallel jobs.
# `windows.sh --run PROGRAM ARGS...` runs a Windows program under this build's Wine prefix;
# ctest runs every suite through it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
prefix_dir=$build/wine-prefix
fonts=/usr/share/fonts/truetype/liberation2

# Wine hands a Windows program no QT_* variable; a WINEQT_* one arrives without "WINE". The
# suites run offscreen, where text needs a font folder. `timeout` ends a hung program: ctest's
# own time-out would leave the Windows process behind.
if [[ ${1:-} == --run ]]; then
  shift
  export WINEPREFIX=${WINEPREFIX:-$prefix_dir} WINEDEBUG=${WINEDEBUG:--all}
  while IFS='=' read -r name value; do
    [[ $name == QT_* ]] && export "WINE$name=$value"
  done < <(env)
  export WINEQT_QPA_FONTDIR=${WINEQT_QPA_FONTDIR:-Z:$fonts}
  # A suite's report reaches no output of ours under Wine: it goes to a file, shown after.
  if [[ $(basename "$1") == tst_*.exe ]]; then
    log=$(mktemp "${TMPDIR:-/tmp}/kavelo-suite-XXXXXX.txt")
    timeout --kill-after=5 ${KAVELO_WINE_TIMEOUT:-290} wine "$@" -o "Z:$log,txt" &
    runner=$!
    # Under Wine 8 a suite's process now and then stays on after its report is whole (every
    # test and the totals written), with no thread of its own left running. Its result is known
    # then: it gets 20 s to end, is ended after them, and that is said; the totals decide.
    whole_at=
    while kill -0 "$runner" 2>/dev/null; do
      if [[ -z $whole_at ]] && grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of ' "$log"; then
        whole_at=$SECONDS
      elif [[ -n $whole_at ]] && ((SECONDS - whole_at > 20)); then
        echo "windows.sh: $(basename "$1") wrote its whole report but did not end; ended after 20 s" >&2
        pkill -KILL -P "$runner" || true
        break
      fi
      sleep 0.5
    done
    status=0
    wait "$runner" || status=$?
    if [[ -n $whole_at ]] && ((status == 137 || status == 124)); then
      grep -q '^Totals: .* 0 failed, ' "$log" && status=0 || status=1
    fi
    cat "$log"
    rm -f "$log"
    exit $status
  fi
  exec timeout --kill-after=5 ${KAVELO_WINE_TIMEOUT:-290} wine "$@"
fi

test=no
package=no
for a in "$@"; do
  case $a in
    --test) test=yes ;;
    --package) package=yes ;;
    -h | --help) sed -n '3,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "windows.sh: unknown option $a (--test, --package)" >&2; exit 2 ;;
  esac
done

jobs=${KAVELO_JOBS:-$(nproc)}
qt_jobs=${KAVELO_QT_JOBS:-$jobs}
started=$SECONDS
step() { echo "== $* ($((SECONDS - started)) s)"; }

# --- What the build needs from Debian -------------------------------------------------------
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine nsis zip dpkg-dev xz-utils cmake ninja-build
  gcc make tcl pkgconf qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# --- The sources -----------------------------------------------------------------------------
# Qt's, and those of the libraries Debian has for Linux only: SQLite (the archive's database),
# zlib and libzip (the editable reports' packages).
cache=${KAVELO_QT_CACHE:-$HOME/.cache/kavelo}
sources=${KAVELO_QT_SOURCES:-$cache/qt-sources}
mkdir -p "$cache" "$sources"
qt_version=6.4.2
source_packages=(qt6-base qt6-serialport sqlite3 zlib libzip)
source_dsc() { ls "$sources/$1"_*.dsc 2>/dev/null | tail -1; }
missing_sources() {
  local p
  for p in "${source_packages[@]}"; do [[ -n $(source_dsc "$p") ]] || echo "$p"; done
}
if [[ -n $(missing_sources) ]]; then
  step "downloading the source packages $(missing_sources | xargs)"
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The same archive as the binary packages, for their sources.
    as_root tee /etc/apt/sources.list.d/kavelo-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  as_root apt-get update -qq
  (cd "$sources" && apt-get source --download-only -qq $(missing_sources))
  [[ -z $(missing_sources) ]] || { echo "windows.sh: Debian offers no sources of $(missing_sources | xargs)" >&2; exit 1; }
fi
base_dsc=$(source_dsc qt6-base)
serial_dsc=$(source_dsc qt6-serialport)
[[ $base_dsc == */qt6-base_$qt_version* ]] || { echo "windows.sh: $base_dsc is not Qt $qt_version" >&2; exit 1; }

# --- SQLite, zlib and libzip for MinGW, built once a key ------------------------------------
# Each from its Debian source package with Debian's patches applied. SQLite's single-file form
# is made by its own build on this machine (it needs tclsh), then compiled for Windows into
# sqlite3.dll, with the options of Debian's own build (debian/rules), so both systems' archives
# behave alike; all but UPDATE/DELETE ... LIMIT, which would need SQLite's parser made anew.
# zlib goes into libzip.dll, so two DLLs ship. libzip without encryption and the other
# compressions: the reports' packages use deflate only.
sqlite_flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1
  -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1
  -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000 "-DSQLITE_API=__declspec(dllexport)")
libzip_options=(-DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)
zlib_objects=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast trees
  uncompr zutil)
libs_key=$( {
  for p in sqlite3 zlib libzip; do basename "$(source_dsc "$p")"; done
  x86_64-w64-mingw32-gcc-posix -dumpfullversion
  echo "${sqlite_flags[*]} / ${libzip_options[*]} / ${zlib_objects[*]}"
} | sha256sum | cut -c1-12)
libs=$cache/mingw-libs-$libs_key
libs_toolchain="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $libs)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config of the build machine, reading the Windows libraries' files only.
set(ENV{PKG_CONFIG_LIBDIR} $libs/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} \"\")"
if [[ ! -f $libs/.complete ]]; then
  step "building SQLite, zlib and libzip for MinGW into $libs (once)"
  work=$cache/libs-work-$libs_key
  rm -rf "$work" "$libs"
  mkdir -p "$work" "$libs"/{bin,include,lib}
  echo "$libs_toolchain" >"$libs/mingw-w64.cmake"
  for p in sqlite3 zlib libzip; do
    (cd "$work" && dpkg-source --no-check -x "$(source_dsc "$p")" "$p" >"$work/$p.log" 2>&1) \
      || { tail -20 "$work/$p.log"; exit 1; }
  done
  mkdir -p "$work/sqlite3-build" "$work/zlib-build" "$work/libzip-build"
  (cd "$work/sqlite3-build" && "$work/sqlite3/configure" --disable-tcl && make -j"$jobs" sqlite3.c \
    && x86_64-w64-mingw32-gcc-posix "${sqlite_flags[@]}" -shared sqlite3.c -o "$libs/bin/sqlite3.dll" \
      -Wl,--out-implib,"$libs/lib/libsqlite3.dll.a" \
    && cp sqlite3.h "$libs/include/") >"$work/sqlite3-build.log" 2>&1 \
    || { tail -30 "$work/sqlite3-build.log"; exit 1; }
  (cd "$work/zlib-build" && for o in "${zlib_objects[@]}"; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$work/zlib/$o.c" -o "$o.o" || exit 1
  done && x86_64-w64-mingw32-ar rcs "$libs/lib/libz.a" ./*.o && cp "$work"/zlib/{zlib.h,zconf.h} "$libs/include/") \
    >"$work/zlib-build.log" 2>&1 || { tail -30 "$work/zlib-build.log"; exit 1; }
  (cmake -S "$work/libzip" -B "$work/libzip-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$libs/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$libs" -DZLIB_LIBRARY="$libs/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$libs/include" "${libzip_options[@]}" && cmake --build "$work/libzip-build" --parallel "$jobs" \
    && cmake --install "$work/libzip-build") >"$work/libzip-build.log" 2>&1 || { tail -30 "$work/libzip-build.log"; exit 1; }
  rm -rf "$work"
  touch "$libs/.complete"
fi

# --- Qt for MinGW, built once a key ---------------------------------------------------------
# Without OpenGL, Vulkan, D-Bus, networking and ICU: the program uses none of them (its
# Windows-1252 is its own table). Qt Sql with its SQLite driver on the SQLite above (Debian's
# tarball lacks Qt's copy of SQLite). Debian's tarball lacks wintab, hence no tablet events.
# Qt's toolchain file is the libraries', which qt-cmake then hands the program too.
qt_options=(-release -shared -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-opengl -no-feature-vulkan -sql-sqlite -system-sqlite -no-sql-odbc -no-feature-dbus -no-feature-network
  -no-feature-tabletevent -no-icu)
toolchain=$libs_toolchain
key=$( {
  basename "$base_dsc"
  basename "$serial_dsc"
  x86_64-w64-mingw32-g++-posix -dumpfullversion
  echo "${qt_options[*]}"
  echo "$toolchain"
} | sha256sum | cut -c1-12)
qt=$cache/qt-windows-$key
if [[ ! -f $qt/.complete ]]; then
  step "building Qt $qt_version for MinGW into $qt on $qt_jobs cores (once)"
  qt_started=$SECONDS
  work=$cache/qt-work-$key
  rm -rf "$work" "$qt"
  mkdir -p "$work" "$qt"
  # The toolchain file stays with the Qt it built: qt-cmake loads it again for every build.
  echo "$toolchain" >"$qt/mingw-w64.cmake"
  tar -xf "$(ls "$sources"/qt6-base_$qt_version*.orig.tar.* | tail -1)" -C "$work"
  tar -xf "$(ls "$sources"/qt6-serialport_$qt_version*.orig.tar.* | tail -1)" -C "$work"
  mkdir -p "$work/base-build" "$work/serialport-build"
  (cd "$work/base-build" && "$work/qtbase-everywhere-src-$qt_version/configure" -prefix "$qt" "${qt_options[@]}" \
    -- -DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64.cmake" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$work/configure.log" 2>&1) || { tail -30 "$work/configure.log"; exit 1; }
  cmake --build "$work/base-build" --parallel "$qt_jobs" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
  cmake --install "$work/base-build" >/dev/null
  (cd "$work/serialport-build" && "$qt/bin/qt-configure-module" "$work/qtserialport-everywhere-src-$qt_version" \
    >"$work/serialport.log" 2>&1 && cmake --build . --parallel "$jobs" >>"$work/serialport.log" 2>&1 \
    && cmake --install . >/dev/null) || { tail -30 "$work/serialport.log"; exit 1; }
  rm -rf "$work"
  touch "$qt/.complete"
  step "Qt built in $((SECONDS - qt_started)) s"
fi

# --- The program ----------------------------------------------------------------------------
step "building the program into build-windows/"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
# A build made with another Qt starts afresh: its cache keeps naming the old one.
if [[ -f $build/CMakeCache.txt ]] && ! grep -q "^Qt6_DIR:PATH=$qt/" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
testing=OFF
[[ $test == yes ]] && testing=ON
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVELO_LINKER=default \
  -DBUILD_TESTING=$testing "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/scripts/windows.sh;--run" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"

# Beside the programs: the DLLs they load (Qt's, SQLite's, libzip's, the compiler's runtime),
# Qt's plugins for the screen, the style, pictures and the archive's database, and Qt's translations of the five languages, which qt.conf
# points Qt at.
bin=$build/bin
runtime_dirs=("$qt/bin" "$libs/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  /usr/x86_64-w64-mingw32/lib)
# A DLL left by a build with another Qt or library is replaced: same name, other build.
declare -A copied=()
copy_dlls() {
  local file dll dir
  for file in "$@"; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
      [[ -n ${copied[$dll]:-} ]] && continue
      copied[$dll]=1
      for dir in "${runtime_dirs[@]}"; do
        if [[ -f $dir/$dll ]]; then
          cmp -s "$dir/$dll" "$bin/$dll" || cp "$dir/$dll" "$bin/"
          copy_dlls "$bin/$dll"
          break
        fi
      done
    done
  done
}
for kind in platforms styles imageformats sqldrivers; do
  mkdir -p "$bin/plugins/$kind"
  cp "$qt/plugins/$kind/"*.dll "$bin/plugins/$kind/" 2>/dev/null || true
done
# Debug-only plugins and the ones no window needs stay out.
rm -f "$bin"/plugins/platforms/q{direct2d,minimal}.dll
copy_dlls "$bin"/*.exe "$bin"/plugins/*/*.dll $(ls "$bin"/*.dll 2>/dev/null)
mkdir -p "$bin/translations"
for code in de en fr es it; do
  cp /usr/share/qt6/translations/qtbase_$code.qm "$bin/translations/"
done
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$bin/qt.conf"

# --- The suites under Wine ------------------------------------------------------------------
if [[ $test == yes ]]; then
  export WINEPREFIX=$prefix_dir WINEDEBUG=-all
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    step "making the Wine prefix build-windows/wine-prefix"
    # wineboot's status says nothing reliable; the prefix's registry does, once the server
    # has written it on leaving.
    DISPLAY= wineboot --init >/dev/null 2>&1 || true
    wineserver -w
    [[ -f $WINEPREFIX/system.reg ]] || { echo "windows.sh: wineboot made no Wine prefix" >&2; exit 1; }
  fi
  # The first Windows program of a prefix starts Wine's server and services, which keep the
  # output they were given: started under ctest, they would hold its pipe open, and ctest would
  # wait for them until the time-out. Started here, they hold nothing of ctest's.
  wineserver -p >/dev/null 2>&1 || true # already running: as good
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  # The simulated probe is the Linux program, which Wine starts as it starts any Unix program;
  # each links its pseudo-terminal into the prefix as a COM port of its own (COM10 to COM99),
  # so suites run side by side, and removes it as it ends. Links left by a killed run go first:
  # a stale one would lead to whatever terminal takes that number next.
  step "building the simulated probe for this machine"
  "$root/scripts/install-deps.sh" >/dev/null
  KAVELO_TARGETS=probe-sim "$root/scripts/build.sh" build-windows/host >/dev/null
  channels=$build/sim-channels
  # A suite killed by its time-out leaves its simulators running; each wrote its process id.
  end_simulators() {
    local file pid
    for file in "$channels"/*.pid; do
      [[ -f $file ]] || continue
      pid=$(<"$file")
      [[ $(cat "/proc/$pid/comm" 2>/dev/null) == probe-sim ]] && kill "$pid" 2>/dev/null
    done
    rm -rf "$channels"
    find "$WINEPREFIX/dosdevices" -maxdepth 1 -type l -name 'com[1-9][0-9]' -delete
  }
  end_simulators
  mkdir -p "$channels"
  trap 'end_simulators; wineserver -k 2>/dev/null || true' EXIT
  export KAVELO_PROBE_SIM_HOST=$build/host/bin/probe-sim KAVELO_COM_LINKS=$WINEPREFIX/dosdevices KAVELO_SIM_CHANNELS=$channels
  step "running the suites under Wine"
  suites_started=$SECONDS
  status=0
  # The suites not passing under Wine yet are listed, with their reasons, in tests/CMakeLists.txt.
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$(((jobs * 4) / 5))" \
    --label-exclude windows_pending || status=$?
  end_simulators
  wineserver -k 2>/dev/null || true
  trap - EXIT
  step "suites done in $((SECONDS - suites_started)) s"
  ((status == 0)) || exit $status
fi

# --- The installer and the portable folder --------------------------------------------------
if [[ $package == yes ]]; then
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  name=kavelo-$version
  stage=$build/package/$name
  step "packaging $name"
  rm -rf "$build/package"
  mkdir -p "$stage"
  cp "$bin"/kavelo.exe "$bin"/kavelo-probe.exe "$bin"/qt.conf "$stage/"
  cp -r "$bin/plugins" "$bin/translations" "$bin/doc" "$stage/"
  # The DLLs the programs and plugins load, not those only the test suites need.
  copied=()
  bin=$stage copy_dlls "$stage"/*.exe "$stage"/plugins/*/*.dll
  cp -r "$root/data/." "$stage/"
  cp "$root/LICENSE" "$stage/LICENSE.txt"
  # The licences of what ships beside the program: the Debian copyright file of each source
  # package built here, and of the compiler's runtime DLLs.
  mkdir -p "$stage/licenses"
  for p in "${source_packages[@]}"; do
    tar -xOf "$(ls "$sources/${p}_"*.debian.tar.* | tail -1)" debian/copyright >"$stage/licenses/$p.txt"
  done
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-mingw-w64.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
  x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.dll "$stage"/plugins/*/*.dll
  (cd "$build/package" && rm -f "$build/$name-windows.zip" && zip -qr "$build/$name-windows.zip" "$name")

  # The uninstaller removes what was installed, file by file, and the folders left empty:
  # whatever the user saved there stays, as do the user's files under %APPDATA%\kavelo.
  nsi=$build/package/kavelo.nsi
  {
    cat <<EOF
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
Name "KAVELO $version"
OutFile "$build/$name-setup.exe"
InstallDir "\$PROGRAMFILES64\\KAVELO"
RequestExecutionLevel admin
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
Section
  SetShellVarContext all
  SetOutPath "\$INSTDIR"
  File /r "$stage/*"
  WriteUninstaller "\$INSTDIR\\uninstall.exe"
  CreateDirectory "\$SMPROGRAMS\\KAVELO"
  CreateShortcut "\$SMPROGRAMS\\KAVELO\\KAVELO.lnk" "\$INSTDIR\\kavelo.exe"
  CreateShortcut "\$SMPROGRAMS\\KAVELO\\Uninstall KAVELO.lnk" "\$INSTDIR\\uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "DisplayName" "KAVELO $version"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "DisplayVersion" "$version"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "UninstallString" '"\$INSTDIR\\uninstall.exe"'
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "QuietUninstallString" '"\$INSTDIR\\uninstall.exe" /S'
  WriteRegDWORD HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "NoModify" 1
  WriteRegDWORD HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO" "NoRepair" 1
SectionEnd
Section Uninstall
  SetShellVarContext all
  Delete "\$SMPROGRAMS\\KAVELO\\KAVELO.lnk"
  Delete "\$SMPROGRAMS\\KAVELO\\Uninstall KAVELO.lnk"
  RMDir "\$SMPROGRAMS\\KAVELO"
  DeleteRegKey HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KAVELO"
EOF
    (cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|')
    (cd "$stage" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|')
    cat <<'EOF'
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
EOF
  } >"$nsi"
  makensis -V2 "$nsi" >/dev/null
  ls -l "$build/$name-setup.exe" "$build/$name-windows.zip" | awk '{print $5, $9}'
fi
step "done"
