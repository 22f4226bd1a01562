#!/usr/bin/env bash
# Builds the Windows edition with MinGW-w64 into build-windows/ and packs it for Windows users:
# build-windows/vortan-windows-x86_64.zip (vortan.exe, linked statically, the assets, README.txt).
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
# Every time in what is built and packed is the last commit's, unless given (tools/packing.sh):
# the linker writes it into vortan.exe.
source "$top/tools/packing.sh"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(packingEpoch "$top")}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON > /dev/null
fi
cmake --build "$build" --target vortan -- -j2

# The package: the program beside its assets, which it reads from the folder it is started in.
package="$build/package/vortan"
rm -rf "$build/package" "$build/vortan-windows-x86_64.zip"
mkdir -p "$package"
x86_64-w64-mingw32-strip -o "$package/vortan.exe" "$build/src/host/vortan.exe"
cp -r "$top/assets/img" "$top/assets/mesh" "$package/"
# Our licence and those of what the program embeds (its text face, stb), in Windows' line ends.
mkdir -p "$package/LICENSES"
sed 's/$/\r/' "$top/LICENSE" > "$package/LICENSE.txt"
for file in "$top"/LICENSES/*; do
  name=$(basename "$file"); name=${name%.txt}
  sed 's/$/\r/' "$file" > "$package/LICENSES/$name.txt"
done
sed 's/$/\r/' > "$package/README.txt" <<'TEXT'
Vortan: a small real-time 3D demo with a software renderer of its own.

Unzip the folder anywhere and double-click vortan.exe: the demo runs in a window until you
close it. It reads its pictures and its model from img\ and mesh\ beside it.

Keys: UP and DOWN move the camera, SPACE (held) melts the screen, R arms a new snapshot.

From a command prompt in this folder:
  vortan.exe --fps 60              the same frames, 60 a second
  vortan.exe --fps 60 --scale 2    in a 1280x960 window
  vortan.exe --fullscreen          over the whole screen; Escape ends it
  vortan.exe --help                every option

Licences: LICENSE.txt (the program, MIT) and LICENSES\ (what it carries: the text face, stb,
xxHash, and the MinGW-w64 and GCC runtimes linked into vortan.exe).
TEXT
# Packed so that the same files give the same bytes (sorted, every time SOURCE_DATE_EPOCH).
packZip "$package" "$build/vortan-windows-x86_64.zip"
echo "tools/windows.sh: wrote $build/vortan-windows-x86_64.zip"

if ((run)); then
  export WINEPREFIX=${WINEPREFIX:-$build/wine}
  export WINEDEBUG=${WINEDEBUG:--all}
  [[ -d "$WINEPREFIX" ]] || wineboot -i > /dev/null 2>&1
  cd "$package"
  exec wine ./vortan.exe "$@"
fi
