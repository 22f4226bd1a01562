#!/usr/bin/env bash
# The Windows editions' tests under Wine: the 64-bit edition in a 64-bit Wine prefix, the 32-bit
# one in a 32-bit prefix (WINEARCH=win32, as on a 32-bit Windows), each prefix made fresh under
# build-windows/ARCHITECTURE/ (its server ended afterwards). Both editions are built once, with
# their tests; for each: the unit tests; vortan.exe's headless frames against the golden frames
# and, pixel for pixel, against the Linux program's frames of the same numbers (melt included);
# the recorded replays played headless; its zip and the one installer (packed twice with fixed
# file times, byte for byte the same), installed and uninstalled silently, which installs this
# edition's program in this prefix; and the demo in a Wine window on a private X server. On a
# machine that runs no 32-bit program (Wine's 32-bit loader cannot start), the 32-bit edition is
# built without its tests and checked without running it: no x87 arithmetic in its code, its
# manifest, its zip's licences; its runs are reported as skipped.
#   tools/windows_test.sh [LINUX_BUILD]   LINUX_BUILD: the native build to compare with (build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$top/build}
start=$(date +%s)

"$top/tools/setup.sh" windows
build="$top/build-windows"
architectures=(x86_64 i686)
# The 64-bit edition draws the icon; the 32-bit one takes it (tools/windows.sh).
declare -A icon_of=([x86_64]="-DVORTAN_WINDOWS_ICON=" [i686]="-DVORTAN_WINDOWS_ICON=$build/x86_64/packaging/windows/vortan.ico")
# Some machines run no 32-bit program at all (a kernel without 32-bit support, as in some
# virtual machines): Wine's 32-bit loader cannot start there. The 32-bit edition is then built
# without its tests and checked without running it.
declare -A targets=([x86_64]=all [i686]=all)
if ! loader=$(/usr/lib/wine/wine --version 2>&1); then
  targets[i686]=vortan
fi
for architecture in "${architectures[@]}"; do
  cmake -S "$top" -B "$build/$architecture" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/windows-$architecture.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON -DVORTAN_TESTS=ON "${icon_of[$architecture]}" > /dev/null
  cmake --build "$build/$architecture" --target "${targets[$architecture]}" -- -j2
done
# The zips and the installer (tools/windows.sh, which finds both editions built), then packed
# again with the same SOURCE_DATE_EPOCH a few seconds later: the same bytes.
source "$top/tools/facts.sh"
export SOURCE_DATE_EPOCH=$(releaseEpoch "$top")
version=$(buildVersion "$build/x86_64")
declare -A zips=([x86_64]="$build/vortan-$version-windows-x86_64.zip" [i686]="$build/vortan-$version-windows-x86.zip")
setup="$build/vortan-$version-setup.exe"
"$top/tools/windows.sh" > /dev/null
rm -rf "$build/first" && mkdir -p "$build/first"
cp "${zips[@]}" "$setup" "$build/first/"
sleep 2
"$top/tools/windows.sh" --pack > /dev/null
for made in "${zips[@]}" "$setup"; do
  if ! cmp -s "$build/first/$(basename "$made")" "$made"; then
    echo "windows_test: $(basename "$made") differs between two packings" >&2
    exit 1
  fi
done
rm -rf "$build/first"
# The 32-bit edition's own code does its floating point in SSE2, never on the x87 unit, whose
# wider intermediate results would change the frames (moves and conversions through it aside:
# they are exact).
x87=$(for library in "$build"/i686/src/*/lib*.a; do
        i686-w64-mingw32-objdump -d --no-show-raw-insn "$library" | awk -F'\t' 'NF >= 2 { split($2, word, " "); print word[1] }'
      done | grep -E '^f(i?(add|sub|subr|mul|div|divr)[pslt]?|sqrt|sin|cos|sincos|ptan|patan|2xm1|yl2x|yl2xp1|scale|prem1?|rndint)$' |
      sort | uniq -c || true)
if [[ -n $x87 ]]; then
  echo "windows_test: the 32-bit edition computes on the x87 unit:" >&2
  echo "$x87" >&2
  exit 1
fi
# The manifest names each program's architecture.
for architecture in "${architectures[@]}"; do
  wanted=$([[ $architecture == i686 ]] && echo x86 || echo amd64)
  if ! wrestool -x --raw -t 24 "$build/$architecture/src/host/vortan.exe" | grep -q "processorArchitecture=\"$wanted\""; then
    echo "windows_test: the $architecture vortan.exe's manifest does not name $wanted" >&2
    exit 1
  fi
done
[[ -x "$linux_build/src/host/vortan" ]] || cmake --build "$linux_build" --target vortan -- -j2

export WINEDEBUG=-all
# Wine would copy the installer's Start-menu shortcuts into this machine's own desktop menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
endServers() {
  local architecture
  for architecture in "${architectures[@]}"; do
    WINEPREFIX="$build/$architecture/wine-test" wineserver -k 2>/dev/null || true
  done
}
trap endServers EXIT

# testEdition ARCHITECTURE WINEARCH: one edition's tests in a fresh prefix of that kind.
testEdition() {
  local architecture=$1
  local edition="$build/$architecture" exe="$build/$architecture/src/host/vortan.exe"
  echo "windows_test: the $architecture edition in a $2 prefix"
  export WINEPREFIX="$edition/wine-test" WINEARCH=$2
  rm -rf "$WINEPREFIX"
  wineboot -i > /dev/null 2>&1
  # No random value of the program from the C library: Windows' rand() is another generator.
  if x86_64-w64-mingw32-objdump -p "$exe" | grep -qwE "rand|srand"; then
    echo "windows_test: $architecture vortan.exe calls the C library's rand()" >&2
    exit 1
  fi
  # A test program that Wine cannot start (its server going away as the program connects:
  # "recvmsg: Connection reset by peer", before any test runs) gets one more start; a test that
  # fails fails twice.
  ctest --test-dir "$edition" --output-on-failure --repeat until-pass:2
  # Every recorded replay verifies on Windows as on Linux and in the browser.
  local replay count verdict
  for replay in "$top"/tests/replays/*.vrp; do
    count=$(sed -n 's/^frames \([0-9]*\)$/\1/p' "$replay")
    verdict=$(wine "$exe" --headless --data "$top/assets" --play "$replay" | tr -d '\r')
    if [[ $verdict != "replay: $count frames, all equal" ]]; then
      echo "windows_test: $architecture $(basename "$replay"): $verdict" >&2
      exit 1
    fi
    echo "windows_test: $architecture $(basename "$replay"): $verdict"
  done
  # The installer, or where no 32-bit program runs, its 64-bit twin (the same script and files
  # on NSIS's 64-bit stub, tools/windows.sh).
  local installer=$setup
  [[ ${targets[i686]} == all ]] || installer="$build/installer/setup-64-bit-twin.exe"
  ZIP="${zips[$architecture]}" SETUP="$installer" \
    "$top/tools/with_xvfb.sh" /usr/bin/python3 "$top/tests/windows/wine_test.py" "$exe" \
    "$linux_build/src/host/vortan" "$top/assets" "$top/tests/scene/golden"
  wineserver -k 2>/dev/null || true
  # The zip carries the licences of what its vortan.exe links (packaging/licences.txt).
  "$top/tools/licences.sh" zip "${zips[$architecture]}"
}
testEdition x86_64 win64
# Where no 32-bit program runs, the 32-bit edition is only checked above and its zip's licences
# below.
if [[ ${targets[i686]} == all ]]; then
  testEdition i686 win32
else
  echo "windows_test: SKIP the 32-bit edition under Wine: this machine cannot run Wine's 32-bit loader ($loader)"
  "$top/tools/licences.sh" zip "${zips[i686]}"
fi
"$top/tools/licences.sh" installer "$setup"
echo "windows_test: passed in $(($(date +%s) - start)) s"
