#!/usr/bin/env bash
# Tests of the set-up's purposes and of the Debian package that tools/package.sh builds: what it
# holds, what it depends on, lintian, and its program run from the package's own files.
#   tools/package_test.sh [BUILD_FOLDER]   (default: build-package)
# deb.InstallAndRemoveAsRootOnAThrowAwayMachine installs the package on this machine with apt and
# removes it again; it runs only as root with VORTAN_CI_MAY_INSTALL=1 in the environment, which
# the continuous integration sets on its throw-away machines, and is skipped everywhere else.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-package}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs one check, a function, and reports it; its output is shown only when it fails.
check() {
  local name=$1
  if "$name" > "$work/output" 2>&1; then
    echo "PASS $name"
  elif [[ $? == 77 ]]; then
    echo "SKIP $name: $(tail -1 "$work/output")"
  else
    echo "FAIL $name"
    sed 's/^/    /' "$work/output"
    failures=$((failures + 1))
  fi
}
fail() { echo "$*"; return 1; }

# The frame drawn by the program at $1, started from an empty folder, against the golden one.
frameMatches() {
  local program=$1 empty
  empty=$(mktemp -d "$work/empty.XXXX")
  (cd "$empty" && XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$work/no-dirs" \
    "$program" --headless --frames 60 --save-frame "30:$empty.png") || fail "$program did not run" || return 1
  local differing
  differing=$(compare -metric AE "$empty.png" "$top/tests/scene/golden/frame-30.png" null: 2>&1)
  [[ $differing == 0 ]] || fail "frame 30 of $program differs from the golden one: $differing"
}

setup.EachPurposeListsOnlyWhatItsCommandNeeds() {
  local run web windows test name
  run=" $("$top/tools/setup.sh" --print run) " web=" $("$top/tools/setup.sh" --print web) "
  windows=" $("$top/tools/setup.sh" --print windows) " test=" $("$top/tools/setup.sh" --print test) "
  for name in g++ cmake ninja-build libsdl2-dev libx11-dev libxext-dev libxrender-dev libspng-dev libstb-dev fonts-liberation2; do
    [[ $run == *" $name "* ]] || fail "run lacks $name" || return 1
  done
  for name in emscripten chromium nodejs clang wine g++-mingw-w64-x86-64-posix libgtest-dev xvfb imagemagick ffmpeg lintian; do
    [[ $run != *" $name "* ]] || fail "run has $name, which only other commands use" || return 1
  done
  [[ $test != *" fonts-liberation "* ]] || fail "fonts-liberation (1.07, GPL) is listed: the face is fonts-liberation2's" || return 1
  [[ $web == *" emscripten "* && $web != *" wine "* ]] || fail "web: $web" || return 1
  [[ $windows == *" wine "* && $windows != *" emscripten "* ]] || fail "windows: $windows" || return 1
  for name in $run $web $windows; do
    [[ $test == *" $name "* ]] || fail "test lacks $name" || return 1
  done
  "$top/tools/setup.sh" --print nothing 2> /dev/null
  [[ $? == 2 ]] || fail "an unknown purpose is not refused with status 2"
}

deb.ListsTheInstalledFiles() {
  dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./||' | grep -v '^$' > "$work/contents"
  local expected=(usr/games/vortan usr/share/vortan/img/lsd-1.bmp usr/share/vortan/img/lsd-2.bmp
    usr/share/vortan/mesh/tank1.plg usr/share/applications/vortan.desktop usr/share/man/man6/vortan.6.gz
    usr/share/doc/vortan/copyright usr/share/doc/vortan/changelog.gz usr/share/doc/vortan/README.md
    usr/share/doc/vortan/LICENSE usr/share/doc/vortan/LICENSES/LiberationSans.txt
    usr/share/doc/vortan/LICENSES/stb.txt usr/share/doc/vortan/LICENSES/xxhash.txt)
  for size in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/vortan.png"); done
  for file in "${expected[@]}"; do
    grep -qx "$file" "$work/contents" || fail "no $file in the package" || return 1
  done
  ! grep -v '/$' "$work/contents" | grep -vxF -f <(printf '%s\n' "${expected[@]}" usr/share/doc/vortan/LICENSES/README) ||
    fail "files in the package that nothing asked for"
}

deb.DependsOnThePackagesOfTheLibrariesItLinks() {
  local depends libraries
  depends=$(dpkg-deb -f "$package" Depends) || return 1
  echo "Depends: $depends"
  [[ $depends != *-dev* ]] || fail "a development package in Depends" || return 1
  dpkg-deb -x "$package" "$work/linked" || return 1
  libraries=$(objdump -p "$work/linked/usr/games/vortan" | awk '$1 == "NEEDED" {print $2}')
  [[ $libraries == *libSDL2* ]] || fail "the program does not link SDL2: $libraries" || return 1
  for library in $libraries; do
    local path owner
    path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ {print $NF; exit}')
    # dpkg knows a library by the path its package gave it, with or without /usr before /lib.
    for known in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
      owner=$(dpkg -S "$known" 2> /dev/null | head -1 | cut -d: -f1)
      [[ -z $owner ]] || break
    done
    [[ -n $owner ]] || fail "no package has $library ($path)" || return 1
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] || fail "$library is in $owner, which Depends lacks" || return 1
  done
}

deb.LintianReportsNoErrorOrWarning() {
  lintian --info "$package" 2>&1 | grep -v 'running with root privileges' > "$work/lintian"
  cat "$work/lintian"
  ! grep -q '^[EW]:' "$work/lintian"
}

deb.ItsProgramRunsFromAnEmptyFolderAndNamesItsVersion() {
  dpkg-deb -x "$package" "$work/unpacked"
  local program="$work/unpacked/usr/games/vortan" version
  version=$(dpkg-deb -f "$package" Version)
  [[ $("$program" --version) == "vortan $version" ]] || fail "--version: $("$program" --version), the package: $version" || return 1
  frameMatches "$program" || return 1
  local warnings
  warnings=$(zcat "$work/unpacked/usr/share/man/man6/vortan.6.gz" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
  [[ -z $warnings ]] || fail "the manual page: $warnings" || return 1
  desktop-file-validate "$work/unpacked/usr/share/applications/vortan.desktop" || return 1
  grep -qx 'Exec=/usr/games/vortan --fps 60' "$work/unpacked/usr/share/applications/vortan.desktop" || fail "Exec is not /usr/games/vortan --fps 60"
  grep -q "^Comment=.*flashing.*reduced flashing" "$work/unpacked/usr/share/applications/vortan.desktop" || fail "the Comment does not warn of the flashing and name the reduced flashing"
}

# Every path under the folders a package may write to, for a comparison before and after.
machineFiles() { find /usr /etc /opt -xdev 2> /dev/null | grep -v -e '/icon-theme\.cache$' -e '^/usr/lib/python3' | sort; }

deb.InstallAndRemoveAsRootOnAThrowAwayMachine() {
  if [[ $(id -u) != 0 || ${VORTAN_CI_MAY_INSTALL:-} != 1 ]]; then
    echo "only as root with VORTAN_CI_MAY_INSTALL=1 (the continuous integration's throw-away machines)"
    return 77
  fi
  if dpkg-query -W -f='${Status}' vortan 2> /dev/null | grep -q 'ok installed'; then
    echo "vortan is already installed here"
    return 77
  fi
  machineFiles > "$work/before"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" || return 1
  local start
  start=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/vortan.desktop | head -1)
  [[ $start == /usr/games/vortan && -x $start ]] || fail "the desktop entry starts $start" || return 1
  frameMatches /usr/games/vortan || return 1
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vortan || return 1
  ! dpkg-query -W -f='${Status}' vortan 2> /dev/null | grep -q 'ok installed' || fail "still installed" || return 1
  machineFiles > "$work/after"
  diff "$work/before" "$work/after" || fail "the removal left the machine other than it was (< before, > after)"
}

# ---- Licences: the inventory, packaging/licences.txt, and tools/licences.sh, which checks copies.

# The inventory's lines: component | licence | licence files | carried by | shown by.
inventoryLines() { grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$top/packaging/licences.txt"; }
# The licence files that the inventory gives to one copy (deb, zip, installer, web).
licenceFilesOf() { inventoryLines | awk -F'|' -v copy=" $1 " 'index($4 " ", copy) {print $3}' | tr ' ' '\n' | grep -v '^$' || true; }

licences.TheInventoryNamesEveryLicenceFileAndNothingElse() {
  local bad named file
  bad=$(inventoryLines | awk -F'|' 'NF != 5 || $4 !~ /^ *((deb|zip|installer|web) *)+$|^ *- *$/')
  [[ -z $bad ]] || fail "lines without five columns or with unknown copies: $bad" || return 1
  named=$(inventoryLines | awk -F'|' '{print $3}' | tr ' ' '\n' | grep -v -e '^$' -e '^-$' | sort -u)
  for file in $named; do [[ -f $top/$file ]] || fail "the inventory names $file, which is not there" || return 1; done
  for file in LICENSE $(cd "$top" && ls LICENSES/* | grep -vx LICENSES/README); do
    grep -qxF "$file" <<< "$named" || fail "$file is not named by any line of the inventory" || return 1
    [[ $file == LICENSE ]] || grep -qF "${file#LICENSES/}" "$top/LICENSES/README" || fail "LICENSES/README does not describe $file" || return 1
  done
  for copy in deb zip installer web; do
    licenceFilesOf $copy | grep -qxF LICENSE || fail "the $copy copy does not carry our own LICENSE" || return 1
    licenceFilesOf $copy | grep -qxF LICENSES/LiberationSans.txt || fail "the $copy copy does not carry the face's licence" || return 1
  done
}

deb.CarriesTheLicencesTheInventoryGivesIt() {
  "$top/tools/licences.sh" deb "$package"
}

# The page's licences as the inventory gives them, in a folder of their own, each named .txt as
# the page serves them.
webLicences() {
  local folder=$1 file
  mkdir -p "$folder/LICENSES"
  for file in $(licenceFilesOf web); do cp "$top/$file" "$folder/${file%.txt}.txt"; done
}

licences.TheCheckFindsALicenceMissingChangedOrLeftBehind() {
  local cases=(
    "whole|true"
    "of musl missing|rm LICENSES/musl.txt"
    "of Vortan missing|rm LICENSE.txt"
    "of xxHash changed|echo 'and more' >> LICENSES/xxhash.txt"
    "of the old face left behind|echo 'GNU GENERAL PUBLIC LICENSE Version 2' > LICENSES/GPL-2.txt"
  )
  local case name change folder
  for case in "${cases[@]}"; do
    name=${case%%|*} change=${case#*|}
    folder=$(mktemp -d "$work/site.XXXX")
    webLicences "$folder"
    (cd "$folder" && eval "$change")
    if [[ $name == whole ]]; then
      "$top/tools/licences.sh" web "$folder" || fail "the page's whole set of licences is refused" || return 1
    elif "$top/tools/licences.sh" web "$folder"; then
      fail "the check passes a page with the licence $name" || return 1
    fi
  done
}

# A Windows copy like tools/windows.sh packs, its vortan.exe built from SOURCE (C++, linked
# statically with MinGW-w64 as vortan.exe is) with the libraries in LIBRARIES, and every licence
# that the inventory gives the zip except those in LEAVE_OUT, in the zip ZIP.
windowsCopy() {
  local zip=$1 source=$2 libraries=$3 leaveOut=$4 folder file program
  folder=$(mktemp -d "$work/windows.XXXX")/vortan
  mkdir -p "$folder/LICENSES"
  # Each program is built once.
  program=$work/program-$(printf '%s %s' "$source" "$libraries" | sha256sum | cut -c1-16).exe
  if [[ ! -f $program ]]; then
    printf '%s\n' "$source" > "$program.cpp"
    x86_64-w64-mingw32-g++-posix -O2 -static -o "$program" "$program.cpp" $libraries || return 1
  fi
  cp "$program" "$folder/vortan.exe"
  for file in $(licenceFilesOf zip); do
    [[ " $leaveOut " == *" $file "* ]] || sed 's/$/\r/' "$top/$file" > "$folder/${file%.txt}.txt"
  done
  (source "$top/tools/packing.sh" && SOURCE_DATE_EPOCH=1700000000 packZip "$folder" "$zip")
}

licences.TheCheckReadsWhatAWindowsProgramLinks() {
  if ! command -v x86_64-w64-mingw32-g++-posix > /dev/null; then
    echo "no MinGW-w64 compiler: tools/setup.sh windows installs it"
    return 77
  fi
  # Threads (winpthreads) and the C++ library, as vortan.exe has them.
  local threads='#include <cstdio>
#include <thread>
int main() { std::thread([] { std::puts("frame"); }).join(); }'
  local sockets='#include <winsock2.h>
int main() { WSADATA data; return WSAStartup(MAKEWORD(2, 2), &data); }'
  local zlib='#include <cstdio>
int main() { std::puts(" deflate 1.2.13 Copyright 1995-2022 Jean-loup Gailly and Mark Adler "); }'
  local cases=(
    "pass|every licence|threads||"
    "fail|without winpthreads' licence|threads||LICENSES/winpthreads.txt"
    "fail|without the GCC runtime's exception|threads||LICENSES/GCC-runtime.txt"
    "fail|loading a library no line names|sockets|-lws2_32|"
    "fail|carrying a library no line names|zlib||"
  )
  local case verdict name program libraries leaveOut zip
  for case in "${cases[@]}"; do
    IFS='|' read -r verdict name program libraries leaveOut <<< "$case"
    zip=$(mktemp -u "$work/copy.XXXX").zip
    windowsCopy "$zip" "${!program}" "$libraries" "$leaveOut" || fail "could not build the program $name" || return 1
    if "$top/tools/licences.sh" zip "$zip"; then
      [[ $verdict == pass ]] || fail "the check passes a program $name" || return 1
    else
      [[ $verdict == fail ]] || fail "the check refuses a program $name" || return 1
    fi
  done
}

# ---- Packing: the same files packed twice, elsewhere, later, in another time zone, give the same
# bytes (tools/packing.sh).

# A folder to pack: a subfolder, an executable, a name with a space and one beyond ASCII.
packingFixture() {
  local folder=$1
  mkdir -p "$folder/LICENSES" "$folder/img"
  printf 'MIT\n' > "$folder/LICENSE"
  printf 'OFL\n' > "$folder/LICENSES/Liberation Sans.txt"
  head -c 5000 /dev/urandom > "$folder/img/pixels.bmp"
  printf '#!/bin/sh\necho vortan\n' > "$folder/vortan" && chmod 755 "$folder/vortan"
  printf 'dé\n' > "$folder/img/café.txt"
}

# The same files under another path, with other times, looser modes and (as root) another owner.
packingFixtureElsewhere() {
  local from=$1 to=$2
  mkdir -p "$(dirname "$to")" && cp -r "$from" "$to"
  find "$to" -exec touch --date='2001-02-03 04:05:06' {} +
  chmod -R g+w "$to"
  touch "$to/img/pixels.bmp"
  [[ $(id -u) != 0 ]] || chown -R nobody:nogroup "$to"
}

pack.TarAndZipGiveTheSameBytesWhenPackedAgainElsewhereLater() {
  source "$top/tools/packing.sh"
  local one=$work/pack-one/vortan-web-1.0 two="$work/pack two/later/vortan-web-1.0"
  packingFixture "$one"
  packingFixtureElsewhere "$one" "$two"
  export SOURCE_DATE_EPOCH=1700000000
  (umask 022 && TZ=UTC packTarGz "$one" "$work/one.tar.gz" && packZip "$one" "$work/one.zip") || return 1
  (umask 002 && TZ=Pacific/Kiritimati packTarGz "$two" "$work/two.tar.gz" && packZip "$two" "$work/two.zip") || return 1
  cmp "$work/one.tar.gz" "$work/two.tar.gz" || fail "the tar.gz files differ" || return 1
  cmp "$work/one.zip" "$work/two.zip" || fail "the zip files differ" || return 1
  # What they hold: the epoch's time, root's, sorted, executables still executable.
  tar --list --verbose --numeric-owner --utc --file="$work/one.tar.gz" > "$work/members"
  cat "$work/members"
  ! grep -v ' 0/0 .* 2023-11-14 22:13 ' "$work/members" || fail "a member with another owner or time" || return 1
  grep -q '^-rwxr-xr-x .* vortan-web-1.0/vortan$' "$work/members" || fail "the program lost its mode" || return 1
  grep -q '^-rw-r--r-- .* vortan-web-1.0/LICENSE$' "$work/members" || fail "a file's mode is not rw-r--r--" || return 1
  sed 's/^.* 22:13 //' "$work/members" > "$work/names"
  LC_ALL=C sort -c "$work/names" || fail "unsorted members" || return 1
  python3 -c 'import sys, zipfile; [print(i.date_time, oct(i.external_attr >> 16), i.filename, sep="\t") for i in zipfile.ZipFile(sys.argv[1]).infolist()]' "$work/one.zip" > "$work/entries"
  cat "$work/entries"
  ! grep -v '^(2023, 11, 14, 22, 13, 20)' "$work/entries" || fail "a zip member with another time" || return 1
  cut -f3 "$work/entries" | LC_ALL=C sort -c || fail "unsorted zip members" || return 1
  grep -q $'\t0o100755\tvortan-web-1.0/vortan$' "$work/entries" || fail "the zip's program lost its mode" || return 1
  # The time is the epoch's, so that another epoch gives other bytes; and none is refused.
  SOURCE_DATE_EPOCH=1700000002 packTarGz "$one" "$work/other.tar.gz" || return 1
  ! cmp -s "$work/one.tar.gz" "$work/other.tar.gz" || fail "SOURCE_DATE_EPOCH does not reach the tar.gz" || return 1
  ! (unset SOURCE_DATE_EPOCH && packZip "$one" "$work/none.zip") || fail "packed without SOURCE_DATE_EPOCH"
}

deb.GivesTheSameBytesWhenPackedAgainLater() {
  source "$top/tools/packing.sh"
  export SOURCE_DATE_EPOCH=1700000000
  cp "$package" "$work/one.deb"
  TZ=UTC repackDeb "$work/one.deb" || return 1
  # The same files, unpacked, touched now, owned by someone else and packed by dpkg-deb alone.
  dpkg-deb --raw-extract "$package" "$work/deb-two" || return 1
  find "$work/deb-two" -exec touch {} +
  [[ $(id -u) != 0 ]] || chown -R nobody "$work/deb-two/usr"
  dpkg-deb --build "$work/deb-two" "$work/two.deb" > /dev/null || return 1
  ! cmp -s "$work/one.deb" "$work/two.deb" || fail "dpkg-deb alone already packs the same bytes: nothing is checked" || return 1
  TZ=Asia/Tokyo repackDeb "$work/two.deb" || return 1
  cmp "$work/one.deb" "$work/two.deb" || fail "the repacked packages differ" || return 1
  dpkg-deb --fsys-tarfile "$work/one.deb" | tar --list --verbose --numeric-owner --utc > "$work/members"
  ! grep -v ' 0/0 .* 2023-11-14 22:13 ' "$work/members" || fail "a member with another owner or time"
}

# tools/release.sh --verify's keeping of a file that differs: both versions, and what differs
# between them named down to the member (by diffoscope where installed, as for a release).
pack.AFileThatDiffersIsKeptInBothVersionsWithWhatDiffers() {
  source "$top/tools/packing.sh"
  export SOURCE_DATE_EPOCH=1700000000
  local one=$work/differ-one/vortan-web-1.0 two=$work/differ-two/vortan-web-1.0 kept=$work/kept
  packingFixture "$one"
  mkdir -p "$(dirname "$two")" && cp -r "$one" "$two"
  printf 'Apache-2.0\n' > "$two/LICENSE"
  mkdir -p "$work/one" "$work/two"
  packTarGz "$one" "$work/one/web.tar.gz" && packTarGz "$two" "$work/two/web.tar.gz" || return 1
  keepDifference "$work/one/web.tar.gz" "$work/two/web.tar.gz" "$kept" > "$work/shown" || fail "keepDifference failed" || return 1
  cat "$work/shown"
  cmp "$work/one/web.tar.gz" "$kept/first/web.tar.gz" || fail "the first version is not kept" || return 1
  cmp "$work/two/web.tar.gz" "$kept/second/web.tar.gz" || fail "the second version is not kept" || return 1
  if command -v diffoscope > /dev/null; then
    grep -q 'vortan-web-1.0/LICENSE' "$kept/web.tar.gz.diffoscope.txt" || fail "the report does not name the member that differs" || return 1
    grep -q ' -MIT$' "$kept/web.tar.gz.diffoscope.txt" && grep -q ' +Apache-2.0$' "$kept/web.tar.gz.diffoscope.txt" ||
      fail "the report does not show the member's two texts" || return 1
    grep -q 'vortan-web-1.0/LICENSE' "$work/shown" || fail "what differs is not shown" || return 1
  else
    grep -q 'differing bytes' "$work/shown" || fail "no difference shown without diffoscope" || return 1
  fi
}

# The package made again from the same build in another time zone, with another umask and
# locale, as another release made beside it would be: the same bytes. A difference is kept
# beside the build (differing/) with what differs.
deb.GivesTheSameBytesMadeAgainInAnotherTimeZoneUmaskAndLocale() {
  source "$top/tools/packing.sh"
  local again
  cp "$package" "$work/first.deb"
  # The epoch package.sh took for the first (the last commit's), not one an earlier check set.
  again=$(umask 002 && unset SOURCE_DATE_EPOCH &&
          TZ=Pacific/Kiritimati LC_ALL=C LANG=C "$top/tools/package.sh" "$build" | tail -1) || fail "package.sh failed" || return 1
  cmp -s "$work/first.deb" "$again" && return 0
  keepDifference "$work/first.deb" "$again" "$build/differing"
  fail "the package made again differs"
}

package=$("$top/tools/package.sh" "$build" | tail -1) || { echo "FAIL tools/package.sh"; exit 1; }
echo "package: $package"
check setup.EachPurposeListsOnlyWhatItsCommandNeeds
check deb.ListsTheInstalledFiles
check deb.DependsOnThePackagesOfTheLibrariesItLinks
check deb.LintianReportsNoErrorOrWarning
check deb.ItsProgramRunsFromAnEmptyFolderAndNamesItsVersion
check deb.InstallAndRemoveAsRootOnAThrowAwayMachine
check licences.TheInventoryNamesEveryLicenceFileAndNothingElse
check deb.CarriesTheLicencesTheInventoryGivesIt
check licences.TheCheckFindsALicenceMissingChangedOrLeftBehind
check licences.TheCheckReadsWhatAWindowsProgramLinks
check pack.TarAndZipGiveTheSameBytesWhenPackedAgainElsewhereLater
check deb.GivesTheSameBytesWhenPackedAgainLater
check pack.AFileThatDiffersIsKeptInBothVersionsWithWhatDiffers
check deb.GivesTheSameBytesMadeAgainInAnotherTimeZoneUmaskAndLocale
((failures == 0)) || { echo "package_test: $failures failed"; exit 1; }
