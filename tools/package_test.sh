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
  for name in g++ cmake ninja-build libsdl2-dev libx11-dev libxext-dev libxrender-dev libstb-dev fonts-liberation; do
    [[ $run == *" $name "* ]] || fail "run lacks $name" || return 1
  done
  for name in emscripten chromium nodejs clang wine g++-mingw-w64-x86-64-posix libgtest-dev xvfb imagemagick ffmpeg lintian; do
    [[ $run != *" $name "* ]] || fail "run has $name, which only other commands use" || return 1
  done
  [[ $web == *" emscripten "* && $web != *" wine "* ]] || fail "web: $web" || return 1
  [[ $windows == *" wine "* && $windows != *" emscripten "* ]] || fail "windows: $windows" || return 1
  for name in $run $web $windows; do
    [[ $test == *" $name "* ]] || fail "test lacks $name" || return 1
  done
  "$top/tools/setup.sh" --print nothing 2> /dev/null
  [[ $? == 2 ]] || fail "an unknown purpose is not refused with status 2"
}

deb.ListsTheInstalledFiles() {
  dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./||' > "$work/contents"
  local expected=(usr/games/vortan usr/share/vortan/img/lsd-1.bmp usr/share/vortan/img/lsd-2.bmp
    usr/share/vortan/mesh/tank1.plg usr/share/applications/vortan.desktop usr/share/man/man6/vortan.6.gz
    usr/share/doc/vortan/copyright usr/share/doc/vortan/changelog.gz usr/share/doc/vortan/README.md
    usr/share/doc/vortan/LICENSE usr/share/doc/vortan/LICENSES/LiberationSans.txt
    usr/share/doc/vortan/LICENSES/GPL-2.txt usr/share/doc/vortan/LICENSES/stb.txt)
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

package=$("$top/tools/package.sh" "$build" | tail -1) || { echo "FAIL tools/package.sh"; exit 1; }
echo "package: $package"
check setup.EachPurposeListsOnlyWhatItsCommandNeeds
check deb.ListsTheInstalledFiles
check deb.DependsOnThePackagesOfTheLibrariesItLinks
check deb.LintianReportsNoErrorOrWarning
check deb.ItsProgramRunsFromAnEmptyFolderAndNamesItsVersion
check deb.InstallAndRemoveAsRootOnAThrowAwayMachine
((failures == 0)) || { echo "package_test: $failures failed"; exit 1; }
