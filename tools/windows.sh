#!/usr/bin/env bash
# Builds the Windows editions with MinGW-w64 and packs them for Windows users: the 64-bit one
# (build-windows/x86_64/, cmake/windows-x86_64.cmake) and the 32-bit one, which runs on every
# Windows (build-windows/i686/, cmake/windows-i686.cmake), from the same sources. Each is packed
# as a zip (vortan.exe, linked statically, the assets, README.txt, the licences):
# build-windows/vortan-VERSION-windows-x86_64.zip and vortan-VERSION-windows-x86.zip; both go
# into one installer, build-windows/vortan-VERSION-setup.exe (NSIS, a 32-bit program), which
# installs the 64-bit program on 64-bit Windows and the 32-bit one otherwise.
#   tools/windows.sh                       install what is missing, build, pack
#   tools/windows.sh --pack                pack again what was built, without building
#   tools/windows.sh --run [OPTIONS]       build, pack, then start the 64-bit vortan.exe under Wine
#                                          in a window, with the options given (data: assets/)
#   tools/windows.sh --run-x86 [OPTIONS]   the same with the 32-bit one, in a 32-bit Wine prefix
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
run=""
build_too=1
case ${1:-} in
  --run) run=x86_64; shift ;;
  --run-x86) run=i686; shift ;;
  --pack) build_too=0; shift ;;
esac
if [[ -z $run ]] && (($#)); then
  echo "usage: tools/windows.sh [--pack | --run [OPTIONS...] | --run-x86 [OPTIONS...]]" >&2
  exit 2
fi

build="$top/build-windows"
architectures=(x86_64 i686)
# The name of each architecture in its zip's name, as Windows users know them.
declare -A named=([x86_64]=x86_64 [i686]=x86)
declare -A icon_of=([x86_64]="-DVORTAN_WINDOWS_ICON=" [i686]="-DVORTAN_WINDOWS_ICON=$build/x86_64/packaging/windows/vortan.ico")
# Every time in what is built and packed is the last commit's, unless given (tools/facts.sh):
# the linker writes it into vortan.exe.
source "$top/tools/facts.sh"
source "$top/tools/packing.sh"
export SOURCE_DATE_EPOCH=$(releaseEpoch "$top")
if ((build_too)); then
  "$top/tools/setup.sh" windows
  # The 64-bit edition first: it draws the icon (running programs of its own under Wine), which
  # the 32-bit edition takes as it is.
  for architecture in "${architectures[@]}"; do
    cmake -S "$top" -B "$build/$architecture" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-$architecture.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON "${icon_of[$architecture]}" > /dev/null
    cmake --build "$build/$architecture" --target vortan -- -j2
  done
fi
version=$(buildVersion "$build/x86_64")
setup="$build/vortan-$version-setup.exe"

# packEdition ARCHITECTURE: the package folder build-windows/ARCHITECTURE/package/vortan, the
# program beside its assets (it reads them from the folder it is started in or, failing that,
# from its own folder), and its zip.
packEdition() {
  local architecture=$1
  local package="$build/$architecture/package/vortan" zip="$build/vortan-$version-windows-${named[$architecture]}.zip"
  rm -rf "$build/$architecture/package" "$zip"
  mkdir -p "$package"
  "$architecture-w64-mingw32-strip" -o "$package/vortan.exe" "$build/$architecture/src/host/vortan.exe"
  cp -r "$top/assets/img" "$top/assets/mesh" "$package/"
  # Our licence and those that packaging/licences.txt gives the zip (what the program embeds or
  # links), in Windows' line ends and with .txt names; the index lists only those, under the
  # names of the files as packed.
  mkdir -p "$package/LICENSES"
  local file name
  for file in $(awk -F'|' '!/^[[:space:]]*(#|$)/ && $4 ~ /(^| )zip( |$)/ {print $3}' "$top/packaging/licences.txt") LICENSES/README; do
    name=${file%.txt}
    sed 's/$/\r/' "$top/$file" > "$package/$name.txt"
  done
  python3 "$top/packaging/windows/licence_index.py" "$package/LICENSES/README.txt" "$package/LICENSES"
  sed 's/$/\r/' "$top/packaging/windows/README.txt" > "$package/README.txt"
  # Fixed file times when SOURCE_DATE_EPOCH is set: the installer comes out the same.
  find "$build/$architecture/package" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  # Packed so that the same files give the same bytes (sorted, every time SOURCE_DATE_EPOCH).
  packZip "$package" "$zip"
  echo "tools/windows.sh: wrote $zip"
}

for architecture in "${architectures[@]}"; do
  packEdition "$architecture"
done

# The installer: every file of the packages installed, and exactly those removed again. The two
# packages differ only in vortan.exe: the 64-bit package's files, with vortan.exe chosen when
# the installer runs.
package="$build/x86_64/package/vortan"
other="$build/i686/package/vortan"
differing=$(diff -rq "$package" "$other" | grep -v "^Files $package/vortan.exe and " || true)
if [[ -n $differing ]]; then
  echo "tools/windows.sh: the two packages differ in more than vortan.exe:" >&2
  echo "$differing" >&2
  exit 1
fi
nsis="$build/installer"
rm -rf "$nsis" "$setup"
mkdir -p "$nsis"
(cd "$package" && find . -type d | LC_ALL=C sort) | while read -r folder; do
  folder=${folder#.}; folder=${folder#/}
  windows=${folder//\//\\}
  echo "SetOutPath \"\$INSTDIR${windows:+\\$windows}\""
  find "$package/$folder" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
    if [[ $file == "$package/vortan.exe" ]]; then
      echo "!insertmacro ProgramFor \"$package/vortan.exe\" \"$other/vortan.exe\""
    else
      echo "File \"$file\""
    fi
  done
done > "$nsis/files.nsh"
(cd "$package" && find . -type f | LC_ALL=C sort) | sed 's|^\./||; s|/|\\|g; s/^/Delete "$INSTDIR\\/; s/$/"/' > "$nsis/remove.nsh"
(cd "$package" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | sed 's|^\./||; s|/|\\|g; s/^/RMDir "$INSTDIR\\/; s/$/"/' >> "$nsis/remove.nsh"
makeInstaller() {
  makensis -V2 -NOCD -DVERSION="$version" -DFILES="$nsis/files.nsh" -DREMOVE="$nsis/remove.nsh" \
    -DICON="$build/x86_64/packaging/windows/vortan.ico" "$@" "$top/packaging/windows/installer.nsi"
}
makeInstaller -DOUTFILE="$setup"
echo "tools/windows.sh: wrote $setup"
# Its 64-bit twin, for the tests where no 32-bit program runs (tools/windows_test.sh): the same
# script and files on NSIS's 64-bit stub, which installs the 64-bit vortan.exe. Never shipped.
makeInstaller -DTARGET=amd64-unicode -DOUTFILE="$nsis/setup-64-bit-twin.exe"

if [[ -n $run ]]; then
  export WINEDEBUG=${WINEDEBUG:--all}
  if [[ $run == i686 ]]; then
    export WINEARCH=win32 WINEPREFIX=${WINEPREFIX:-$build/wine32}
  else
    export WINEPREFIX=${WINEPREFIX:-$build/wine}
  fi
  [[ -d "$WINEPREFIX" ]] || wineboot -i > /dev/null 2>&1
  cd "$build/$run/package/vortan"
  exec wine ./vortan.exe "$@"
fi
