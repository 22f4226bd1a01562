#!/usr/bin/env bash
# Makes a release of Vortan from the last commit, built in a clean tree of its own (git archive
# of HEAD in a temporary folder), into dist/: the Debian package, the two Windows zips (64- and
# 32-bit) and the Windows installer of both, the page's folder as a tar.gz, short release
# notes from packaging/changelog.in and SHA256SUMS of them all. Every file depends only on the
# commit: each time in them is the commit's (SOURCE_DATE_EPOCH), no folder of this machine is
# in them, and their members are packed in order, owned by root (tools/packing.sh).
#   tools/release.sh                 the release, in dist/
#   tools/release.sh --verify        the release in dist/, then a second one elsewhere, later,
#                                    in another time zone and with another umask, in
#                                    build-release-verify/dist/, compared with it byte for byte;
#                                    each file that differs is kept in both versions, with
#                                    diffoscope's report, in build-release-verify/differing/
#   tools/release.sh --dist DIR      into DIR instead of dist/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dist=$top/dist
verify=0
while (($#)); do
  case $1 in
    --verify) verify=1 ;;
    --dist) dist=$(realpath -m "${2:?--dist needs a folder}"); shift ;;
    *) echo "usage: tools/release.sh [--verify] [--dist DIR]" >&2; exit 2 ;;
  esac
  shift
done

git -C "$top" rev-parse --verify -q HEAD > /dev/null || { echo "release: $top is not a git clone with a commit" >&2; exit 1; }
if [[ -n $(git -C "$top" status --porcelain --untracked-files=no) ]]; then
  echo "release: the working tree has uncommitted changes; the release is of the last commit without them" >&2
fi
"$top/tools/setup.sh" release
source "$top/tools/facts.sh"
source "$top/tools/packing.sh"
commit=$(git -C "$top" rev-parse HEAD)
# The release is of the commit: its time, whatever SOURCE_DATE_EPOCH this shell was given.
export SOURCE_DATE_EPOCH=$(commitEpoch "$top")
export LC_ALL=C.UTF-8
version=$(sourceVersion "$top")
[[ -n $version ]] || { echo "release: no version in project() of CMakeLists.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)

# Files that a tool cannot make the same twice, each with the reason, left out of --verify's
# comparison (and only they). None at present.
declare -A unverifiable=()

# The release notes: the version, the commit and its date, the changelog's entry, the files.
releaseNotes() {
  local date
  date=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d')
  echo "Vortan $version, $date (commit $commit)"
  echo
  sed -n '/^  \*/,/^ -- /p' "$top/packaging/changelog.in" | sed '/^ -- /d'
  echo "Files:"
  local file
  for file in "$@"; do
    case $file in
      *.deb) echo "  $file  the Debian 12 package: sudo apt install ./$file" ;;
      *-x86_64.zip) echo "  $file  64-bit Windows: unzip anywhere, double-click vortan.exe" ;;
      *-x86.zip) echo "  $file  Windows, 32- or 64-bit: unzip anywhere, double-click vortan.exe" ;;
      *-setup.exe) echo "  $file  the Windows installer: the 64-bit program on 64-bit Windows, else the 32-bit one" ;;
      *.tar.gz) echo "  $file  the page's folder, for any static web server" ;;
    esac
  done
  echo "  SHA256SUMS  the files' SHA-256 checksums: sha256sum -c SHA256SUMS"
  echo
  echo "The same commit builds the same bytes: tools/release.sh --verify, or tools/release.sh"
  echo "in a clone at commit $commit and sha256sum -c with these SHA256SUMS (README.md)."
}

# makeRelease DIST SOURCE: builds the release from a clean tree made at SOURCE into DIST.
makeRelease() {
  local into=$1 source=$2 files=()
  rm -rf "$source" && mkdir -p "$source"
  git -C "$top" archive --format=tar "$commit" | tar -x -C "$source"
  # The tree's files get the time of now, not the commit's: nothing built may depend on it.
  find "$source" -exec touch --no-dereference {} +
  cd "$source"
  local package
  package=$(tools/package.sh "$source/build-package" | tail -1)
  tools/windows.sh
  tools/web.sh --build-only

  mkdir -p "$into.partial"
  rm -rf "${into:?}.partial"/*
  cp "$package" "$into.partial/vortan_${version}_$arch.deb" && files+=("vortan_${version}_$arch.deb")
  local made
  for made in "vortan-$version-windows-x86_64.zip" "vortan-$version-windows-x86.zip" "vortan-$version-setup.exe"; do
    cp "build-windows/$made" "$into.partial/" && files+=("$made")
  done
  local page=$source/build-release/vortan-web-$version
  rm -rf "$page" && mkdir -p "$(dirname "$page")" && cp -r build-web/site "$page"
  packTarGz "$page" "$into.partial/vortan-web-$version.tar.gz" && files+=("vortan-web-$version.tar.gz")
  releaseNotes "${files[@]}" > "$into.partial/RELEASE-NOTES.txt"
  (cd "$into.partial" && sha256sum "${files[@]}" RELEASE-NOTES.txt > SHA256SUMS)
  rm -rf "$into" && mv "$into.partial" "$into"
  cd "$top"
}

# compareReleases ONE TWO KEPT: each file's verdict; fails unless every file not left out is the
# same. A file that differs is kept in KEPT in both versions, with what differs (keepDifference).
compareReleases() {
  local one=$1 two=$2 kept=$3 differing=0 name
  echo "release: comparing $one with $two"
  for name in $( (ls "$one"; ls "$two") | sort -u); do
    if [[ -n ${unverifiable[$name]:-} ]]; then
      echo "  left out   $name: ${unverifiable[$name]}"
    elif [[ ! -f $one/$name || ! -f $two/$name ]]; then
      echo "  MISSING    $name (in only one release)"; differing=1
    elif cmp -s "$one/$name" "$two/$name"; then
      echo "  identical  $name"
    else
      echo "  DIFFERENT  $name"; differing=1
      keepDifference "$one/$name" "$two/$name" "$kept"
    fi
  done
  (cd "$two" && sha256sum --quiet -c SHA256SUMS) || { echo "  SHA256SUMS does not verify"; differing=1; }
  return $differing
}

start=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/vortan-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
makeRelease "$dist" "$work/vortan-$version"
echo "release: Vortan $version (commit ${commit:0:12}) in $dist:"
(cd "$dist" && ls -l --time-style=+ | sed 1d | awk '{printf "  %-40s %10d bytes\n", $NF, $5}')

if ((verify)); then
  # The second release: another folder, later (its tree's files touched now), another time zone
  # and umask.
  second=$top/build-release-verify
  rm -rf "$second"
  (umask 002 && export TZ=Pacific/Kiritimati && makeRelease "$second/dist" "$work/elsewhere/and/deeper/vortan-source")
  if compareReleases "$dist" "$second/dist" "$second/differing"; then
    echo "release: verified in $(($(date +%s) - start)) s: the two releases are the same, byte for byte"
  else
    echo "release: the two releases differ (the second is in $second/dist; each file that differs is in" \
         "$second/differing, both versions, with diffoscope's report)" >&2
    exit 1
  fi
fi
