#!/usr/bin/env bash
# The Windows edition's tests under Wine, in a Wine prefix made fresh under build-windows/ (its
# server ended afterwards): the unit tests; vortan.exe's headless frames against the golden
# frames and, pixel for pixel, against the Linux program's frames of the same numbers (melt
# included); the recorded replays played headless; the zip and the installer (built twice with
# fixed file times, byte for byte the same), installed and uninstalled silently; and the demo in
# a Wine window on a private X server.
#   tools/windows_test.sh [LINUX_BUILD]   LINUX_BUILD: the native build to compare with (build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$top/build}
start=$(date +%s)

"$top/tools/setup.sh" windows
build="$top/build-windows"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON -DVORTAN_TESTS=ON > /dev/null
cmake --build "$build" -- -j2
# The zip and the installer, twice with the same SOURCE_DATE_EPOCH a few seconds apart: the same bytes.
source "$top/tools/facts.sh"
export SOURCE_DATE_EPOCH=$(releaseEpoch "$top")
version=$(buildVersion "$build")
"$top/tools/windows.sh" > /dev/null
mkdir -p "$build/first"
cp "$build/vortan-windows-x86_64.zip" "$build/vortan-$version-setup.exe" "$build/first/"
sleep 2
"$top/tools/windows.sh" > /dev/null
for made in vortan-windows-x86_64.zip "vortan-$version-setup.exe"; do
  if ! cmp -s "$build/first/$made" "$build/$made"; then
    echo "windows_test: $made differs between two builds" >&2
    exit 1
  fi
done
rm -rf "$build/first"
[[ -x "$linux_build/src/host/vortan" ]] || cmake --build "$linux_build" --target vortan -- -j2

export WINEPREFIX="$build/wine-test"
export WINEDEBUG=-all
# Wine would copy the installer's Start-menu shortcuts into this machine's own desktop menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i > /dev/null 2>&1

# No random value of the program from the C library: Windows' rand() is another generator.
if x86_64-w64-mingw32-objdump -p "$build/src/host/vortan.exe" | grep -qwE "rand|srand"; then
  echo "windows_test: vortan.exe calls the C library's rand()" >&2
  exit 1
fi

# A test program that Wine cannot start (its server going away as the program connects:
# "recvmsg: Connection reset by peer", before any test runs) gets one more start; a test that
# fails fails twice.
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2

# Every recorded replay verifies on Windows as on Linux and in the browser.
for replay in "$top"/tests/replays/*.vrp; do
  count=$(sed -n 's/^frames \([0-9]*\)$/\1/p' "$replay")
  verdict=$(wine "$build/src/host/vortan.exe" --headless --data "$top/assets" --play "$replay" | tr -d '\r')
  if [[ $verdict != "replay: $count frames, all equal" ]]; then
    echo "windows_test: $(basename "$replay"): $verdict" >&2
    exit 1
  fi
  echo "windows_test: $(basename "$replay"): $verdict"
done
ZIP="$build/vortan-windows-x86_64.zip" SETUP="$build/vortan-$version-setup.exe" \
  "$top/tools/with_xvfb.sh" /usr/bin/python3 "$top/tests/windows/wine_test.py" "$build/src/host/vortan.exe" \
  "$linux_build/src/host/vortan" "$top/assets" "$top/tests/scene/golden"
# The zip and, where tools/windows.sh makes one, the installer carry the licences of what
# vortan.exe links (packaging/licences.txt).
"$top/tools/windows.sh" > /dev/null
"$top/tools/licences.sh" zip "$build/vortan-windows-x86_64.zip"
version=$(buildVersion "$build")
if [[ -f $build/vortan-$version-setup.exe ]]; then
  "$top/tools/licences.sh" installer "$build/vortan-$version-setup.exe"
else
  echo "windows_test: SKIP the installer's licences: tools/windows.sh made no vortan-$version-setup.exe"
fi
echo "windows_test: passed in $(($(date +%s) - start)) s"
