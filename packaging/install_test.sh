#!/usr/bin/env bash
# Tests of what `cmake --install` puts in a temporary DESTDIR; one check per run (ctest's install.*).
#   install_test.sh CHECK BUILD_FOLDER SOURCE_FOLDER
# files:   the installed tree holds the program, its assets, the desktop entry, the icons, the
#          manual page, the README and the licences
# frame:   the installed program, started from an empty folder, finds its assets beside itself and
#          draws the demo's own frame; --version prints the project's version
# desktop: the entry is valid and names the program, its icon and the window's class
# manual:  the manual page renders without a warning and documents every option of --help
# window:  the installed program's window has the class the entry names (needs DISPLAY; 77 without)
set -euo pipefail
check=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Installed under the prefix the build was configured for, which the manual page names.
DESTDIR="$work/root" cmake --install "$build" > /dev/null
source "$source/tools/facts.sh"
prefix=$(buildSetting "$build" CMAKE_INSTALL_PREFIX)
root="$work/root$prefix"
version=$(buildVersion "$build")
sizes=(16 32 48 64 128 256)
# The installed program sees no data folder of this machine's: only its own installation.
export XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$work/no-dirs"

case $check in
files)
  expected=(bin/vortan share/vortan/img/lsd-1.bmp share/vortan/img/lsd-2.bmp share/vortan/mesh/tank1.plg
    share/applications/vortan.desktop share/man/man6/vortan.6
    share/doc/vortan/README.md share/doc/vortan/LICENSE share/doc/vortan/copyright share/doc/vortan/changelog
    share/doc/vortan/LICENSES/README share/doc/vortan/LICENSES/LiberationSans.txt
    share/doc/vortan/LICENSES/stb.txt share/doc/vortan/LICENSES/xxhash.txt)
  for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/vortan.png"); done
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the expected ones (< expected, > installed)"
  [[ -x "$root/bin/vortan" ]] || fail "bin/vortan is not executable"
  cmp "$source/assets/mesh/tank1.plg" "$root/share/vortan/mesh/tank1.plg" || fail "the model is not the demo's"
  ;;
frame)
  mkdir "$work/empty"
  cd "$work/empty"
  [[ $("$root/bin/vortan" --version) == "vortan $version" ]] || fail "--version: $("$root/bin/vortan" --version)"
  "$root/bin/vortan" --headless --frames 60 --save-frame "30:$work/frame-30.png" 2> "$work/errors" ||
    fail "the installed program did not run: $(cat "$work/errors")"
  [[ ! -s "$work/errors" ]] || fail "error output: $(cat "$work/errors")"
  [[ -z $(ls -A "$work/empty") ]] || fail "the program left files in the working directory"
  differing=$(compare -metric AE "$work/frame-30.png" "$source/tests/scene/golden/frame-30.png" null: 2>&1 || true)
  [[ $differing == 0 ]] || fail "frame 30 differs from the golden one in $differing pixels"
  # Moved elsewhere as a whole, the installation still finds its assets beside itself.
  mv "$root" "$work/elsewhere"
  "$work/elsewhere/bin/vortan" --headless --frames 2 || fail "a moved installation did not run"
  ;;
desktop)
  entry="$root/share/applications/vortan.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  grep -qx "Exec=$prefix/bin/vortan --fps 60" "$entry" || fail "Exec is not the installed program at 60 frames a second"
  grep -qx "Exec=$prefix/bin/vortan --fps 60 --reduce-flashing" "$entry" || fail "no action with reduced flashing"
  grep -qx "Name=Play with reduced flashing" "$entry" || fail "the reduced-flashing action has no name"
  grep -qx 'StartupWMClass=vortan' "$entry" || fail "StartupWMClass is not the window's class, vortan"
  grep -qx 'Icon=vortan' "$entry" || fail "Icon is not vortan"
  for size in "${sizes[@]}"; do
    icon="$root/share/icons/hicolor/${size}x$size/apps/vortan.png"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
  done
  # The icon is the demo's own: not one colour, as a frame that failed would give.
  colours=$(identify -format '%k' "$root/share/icons/hicolor/256x256/apps/vortan.png")
  ((colours > 1000)) || fail "the 256x256 icon has only $colours colours"
  ;;
manual)
  page="$root/share/man/man6/vortan.6"
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "groff: $warnings"
  shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2> "$work/errors")
  [[ ! -s "$work/errors" ]] || fail "man -l: $(cat "$work/errors")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<< "$shown" || fail "no section $section"
  done
  grep -q "vortan $version" <<< "$shown" || fail "the page does not name version $version"
  grep -q "$prefix/share/vortan" <<< "$shown" || fail "the page does not name the installed data folder"
  for option in $("$root/bin/vortan" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "^ *$option\b" <<< "$shown" || fail "the option $option of --help has no entry in the page"
  done
  ;;
window)
  [[ -n ${DISPLAY:-} ]] || { echo "no display"; exit 77; }
  mkdir "$work/empty"
  cd "$work/empty"
  "$root/bin/vortan" --fps 30 &
  program=$!
  trap 'kill $program 2>/dev/null; wait $program 2>/dev/null; rm -rf "$work"' EXIT
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program" --name '^Vortan_C$' | head -1)
  [[ -n $window ]] || fail "no window"
  class=$(xprop -id "$window" WM_CLASS)
  [[ $class == *'"vortan"' ]] || fail "the window's class is not vortan: $class"
  ;;
*)
  fail "no check $check"
  ;;
esac
echo "PASS: $check"
