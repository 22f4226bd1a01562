#!/usr/bin/env bash
# Checks that a copy of Vortan carries exactly the licences that packaging/licences.txt asks of
# it: every licence file of the lines that name the copy, with the same text (line ends aside),
# and no licence file that no line names. In a Windows copy it also reads vortan.exe: every library it loads,
# every source path, copyright or licence line and compiler mark in it must belong to a line of
# the list, and every line shown in it must name the copy.
#   tools/licences.sh [--top DIR] deb PACKAGE | zip ZIP | installer SETUP.EXE | web FOLDER
# --top: the source tree whose packaging/licences.txt and licence files are meant (this one).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --top ]]; then top=$2; shift 2; fi
usage() { echo "usage: tools/licences.sh [--top DIR] deb|zip|installer|web COPY" >&2; exit 2; }
(($# == 2)) || usage
kind=$1 copy=$2
case $kind in deb | zip | installer | web) ;; *) usage ;; esac
[[ -e $copy ]] || { echo "licences: no $copy" >&2; exit 1; }
inventory=$top/packaging/licences.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "licences: $kind $(basename "$copy"): $*" >&2; failures=$((failures + 1)); }
# $1 without the spaces around it, in the variable trimmed (no subshell: it runs many times).
trim() { trimmed=${1#"${1%%[![:space:]]*}"}; trimmed=${trimmed%"${trimmed##*[![:space:]]}"}; }

# The inventory's lines: component, licence, files, carried by, marks (one array each).
components=() files=() carriers=() marks=()
while IFS= read -r line; do
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  IFS='|' read -r component licence licenceFiles carriedBy shownBy extra <<< "$line|"
  trim "$licence"
  if [[ -z $trimmed || -n ${extra// /} ]]; then
    echo "licences: $inventory: not 'component | licence | files | carried by | shown by': $line" >&2
    exit 1
  fi
  trim "$component"; components+=("$trimmed")
  trim "$licenceFiles"; files+=("$trimmed")
  trim "$carriedBy"; carriers+=(" $trimmed ")
  trim "$shownBy"; marks+=("$trimmed")
done < "$inventory"

# The copy's files, unpacked under $root.
root=$work/copy
case $kind in
  deb) dpkg-deb -x "$copy" "$root" && root=$root/usr/share/doc/vortan ;;
  zip) python3 -m zipfile -e "$copy" "$root" && root=$(find "$root" -mindepth 1 -maxdepth 1 -type d | head -1) ;;
  installer) 7z x -y -bd -o"$root" "$copy" > /dev/null ;;
  web) root=$copy ;;
esac
[[ -d $root ]] || { echo "licences: nothing unpacked from $copy" >&2; exit 1; }

# A licence file's name in the copy: Windows copies and the page (whose server then sends it
# as text) give every one a .txt ending.
nameInCopy() {
  if [[ ($kind == zip || $kind == installer || $kind == web) && $1 != *.txt ]]; then echo "$1.txt"; else echo "$1"; fi
}

expected=()
for i in "${!components[@]}"; do
  [[ ${carriers[i]} == *" $kind "* ]] || continue
  for file in ${files[i]}; do
    [[ -f $top/$file ]] || { fail "${components[i]}: no $file in the source tree"; continue; }
    name=$(nameInCopy "$file")
    expected+=("$name")
    if [[ ! -f $root/$name ]]; then
      fail "${components[i]}: $name is missing"
    elif ! cmp -s <(tr -d '\r' < "$top/$file") <(tr -d '\r' < "$root/$name"); then
      fail "${components[i]}: $name is not the text of $file"
    fi
  done
done
# No licence file that no line gives this copy (a text left behind, another copy's), in LICENSES/
# beside its index.
named=()
for i in "${!components[@]}"; do
  [[ ${carriers[i]} == *" $kind "* ]] || continue
  for file in ${files[i]}; do [[ $file == - ]] || named+=("$(nameInCopy "$file")"); done
done
if [[ -d $root/LICENSES ]]; then
  while IFS= read -r name; do
    [[ $name == LICENSES/README || $name == LICENSES/README.txt ]] && continue
    printf '%s\n' "${named[@]}" | grep -qxF "$name" || fail "$name is carried, but no line of $inventory gives it to this copy"
  done < <(cd "$root" && find LICENSES -type f | sort)
fi

# What vortan.exe shows of the libraries linked into it. A mark is a piece of text in the program
# (dll:NAME: a library it loads); commas separate a line's marks.
lineShows() {
  local i=$1 mark
  IFS=',' read -ra lineMarks <<< "${marks[i]}"
  for mark in "${lineMarks[@]}"; do
    trim "$mark"; mark=$trimmed
    [[ -n $mark ]] || continue
    if [[ $mark == dll:* ]]; then grep -qixF "$mark" "$work/libraries" && return 0
    else grep -qF -- "$mark" "$work/strings" && return 0; fi
  done
  return 1
}
# Whether a line of the program (a library, a path, a copyright line) carries one of line i's marks.
lineClaims() {
  local i=$1 text=$2 mark
  IFS=',' read -ra lineMarks <<< "${marks[i]}"
  for mark in "${lineMarks[@]}"; do
    trim "$mark"; mark=$trimmed
    [[ -n $mark ]] || continue
    if [[ $mark == dll:* ]]; then [[ ${text,,} == "${mark,,}" ]] && return 0
    else [[ $text == *"$mark"* ]] && return 0; fi
  done
  return 1
}
if [[ $kind == zip || $kind == installer ]]; then
  program=$root/vortan.exe
  if [[ ! -f $program ]]; then
    fail "no vortan.exe in it"
  else
    x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print "dll:" $3}' > "$work/libraries"
    strings -a -n 6 "$program" > "$work/strings"
    # Every component the program shows is given to this copy (Windows' own libraries aside).
    for i in "${!components[@]}"; do
      if lineShows "$i" && [[ ${files[i]} != - && ${carriers[i]} != *" $kind "* ]]; then
        fail "vortan.exe shows ${components[i]}, whose line does not give its licence to this copy"
      fi
    done
    # Every library, source path, copyright or licence line and compiler mark belongs to a line.
    { cat "$work/libraries"
      grep -aE '[^ ]*/[^ ]+\.(c|cc|cpp|cxx|h|hpp)$|[Cc]opyright|COPYRIGHT|[Ll]icensed under|^GCC: ' "$work/strings" || true
    } | sort -u > "$work/shown"
    while IFS= read -r text; do
      claimed=0
      for i in "${!components[@]}"; do
        if lineClaims "$i" "$text"; then claimed=1; break; fi
      done
      ((claimed)) || fail "vortan.exe shows '$text', which no line of $inventory names"
    done < "$work/shown"
  fi
fi

if ((failures)); then exit 1; fi
echo "licences: $kind $(basename "$copy"): ${#expected[@]} licence files, as packaging/licences.txt asks"
