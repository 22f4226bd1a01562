#!/usr/bin/env bash
# Builds the Windows edition with MinGW-w64 into build-windows/ and packs it for Windows users:
# build-windows/vortan-windows-x86_64.zip (vortan.exe, linked statically, the assets, README.txt,
# the licences) and build-windows/vortan-VERSION-setup.exe, its installer (NSIS).
#   tools/windows.sh                  install what is missing, build, pack
#   tools/windows.sh --run [OPTIONS]  the same, then start vortan.exe under Wine in a window, with
#                                     the options given (its data folder is assets/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
run=0
if [[ ${1:-} == --run ]]; then
  run=1
  shift
elif (($#)); then
  echo "usage: tools/windows.sh [--run [OPTIONS...]]" >&2
  exit 2
fi

"$top/tools/setup.sh" windows
build="$top/build-windows"
# Every time in what is built and packed is the last commit's, unless given (tools/facts.sh):
# the linker writes it into vortan.exe.
source "$top/tools/facts.sh"
source "$top/tools/packing.sh"
export SOURCE_DATE_EPOCH=$(releaseEpoch "$top")
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON > /dev/null
fi
cmake --build "$build" --target vortan -- -j2

# The package: the program beside its assets, which it reads from the folder it is started in
# or, failing that, from its own folder.
package="$build/package/vortan"
version=$(buildVersion "$build")
setup="$build/vortan-$version-setup.exe"
rm -rf "$build/package" "$build/vortan-windows-x86_64.zip" "$setup"
mkdir -p "$package"
x86_64-w64-mingw32-strip -o "$package/vortan.exe" "$build/src/host/vortan.exe"
cp -r "$top/assets/img" "$top/assets/mesh" "$package/"
# Our licence and the whole LICENSES folder (what the program embeds or links), in Windows' line
# ends and with .txt names; the index's names are those of the files as packed.
mkdir -p "$package/LICENSES"
sed 's/$/\r/' "$top/LICENSE" > "$package/LICENSE.txt"
for file in "$top"/LICENSES/*; do
  name=$(basename "$file"); name=${name%.txt}
  sed 's/$/\r/' "$file" > "$package/LICENSES/$name.txt"
done
sed -i -E 's/\bLICENSE\b([^.S]|$)/LICENSE.txt\1/g; s/\bREADME\b([^.]|$)/README.txt\1/g' "$package/LICENSES/README.txt"
sed 's/$/\r/' > "$package/README.txt" <<'TEXT'
WARNING: photosensitivity. This demo flashes bright, saturated colours over most of the screen many times a second, which can trigger seizures in people with photosensitive epilepsy. If you or anyone watching may be sensitive, start it with reduced flashing (--reduce-flashing) and stop at once if you feel unwell. P pauses.

Vortan: a small real-time 3D demo with a software renderer of its own.

Unzip the folder anywhere and double-click vortan.exe: the demo runs in a window until you
close it. It reads its pictures and its model from img\ and mesh\ beside it.

Keys: UP and DOWN move the camera, SPACE (held) melts the screen, R arms a new snapshot,
Alt+Enter switches between the window and the full screen.

From a command prompt in this folder:
  vortan.exe --fps 60              the same frames, 60 a second
  vortan.exe --fps 60 --scale 2    in a 1280x960 window
  vortan.exe --fullscreen          over the whole screen; Escape ends it
  vortan.exe --help                every option

Licences: LICENSE.txt (the program, MIT) and LICENSES\ (what it carries: the text face, stb,
xxHash, and the MinGW-w64 and GCC runtimes linked into vortan.exe; its README.txt lists them).
TEXT
# Fixed file times when SOURCE_DATE_EPOCH is set: the installer comes out the same.
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  find "$build/package" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
# Packed so that the same files give the same bytes (sorted, every time SOURCE_DATE_EPOCH).
packZip "$package" "$build/vortan-windows-x86_64.zip"
echo "tools/windows.sh: wrote $build/vortan-windows-x86_64.zip"

# The installer: every file of the package installed, and exactly those removed again.
nsis="$build/installer"
rm -rf "$nsis"
mkdir -p "$nsis"
(cd "$package" && find . -type d | LC_ALL=C sort) | while read -r folder; do
  folder=${folder#.}; folder=${folder#/}
  windows=${folder//\//\\}
  echo "SetOutPath \"\$INSTDIR${windows:+\\$windows}\""
  find "$package/$folder" -maxdepth 1 -type f | LC_ALL=C sort | sed 's/^/File "/; s/$/"/'
done > "$nsis/files.nsh"
(cd "$package" && find . -type f | LC_ALL=C sort) | sed 's|^\./||; s|/|\\|g; s/^/Delete "$INSTDIR\\/; s/$/"/' > "$nsis/remove.nsh"
(cd "$package" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | sed 's|^\./||; s|/|\\|g; s/^/RMDir "$INSTDIR\\/; s/$/"/' >> "$nsis/remove.nsh"
size=$(du -sk --apparent-size "$package" | cut -f1)
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$nsis/files.nsh" -DREMOVE="$nsis/remove.nsh" -DSIZE_KB="$size" \
  -DICON="$build/packaging/windows/vortan.ico" -DOUTFILE="$setup" "$top/packaging/windows/installer.nsi"
echo "tools/windows.sh: wrote $setup"

if ((run)); then
  export WINEPREFIX=${WINEPREFIX:-$build/wine}
  export WINEDEBUG=${WINEDEBUG:--all}
  [[ -d "$WINEPREFIX" ]] || wineboot -i > /dev/null 2>&1
  cd "$package"
  exec wine ./vortan.exe "$@"
fi
