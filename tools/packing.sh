# Packing that gives the same bytes from the same files, whenever, wherever and by whomever it is
# done: sorted members, every time SOURCE_DATE_EPOCH, no owners, the same modes. Sourced by the
# scripts that pack (package.sh, windows.sh, release.sh) and by package_test.sh, which checks it.
# Each function needs SOURCE_DATE_EPOCH, seconds since 1970 (tools/facts.sh's releaseEpoch).

packingNeedsEpoch() {
  [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]] && return 0
  echo "packing: SOURCE_DATE_EPOCH must be set to a time in seconds since 1970" >&2
  return 1
}

# packTarGz FOLDER ARCHIVE: FOLDER, under its own name, as a gzip-compressed tar. Owners root,
# modes rw-r--r-- (rwxr-xr-x for folders and executables); no name or time in the gzip header.
packTarGz() {
  packingNeedsEpoch || return 1
  local folder=${1%/} archive=$2
  [[ -d $folder ]] || { echo "packTarGz: no folder $folder" >&2; return 1; }
  tar --create --directory="$(dirname "$folder")" --format=gnu --sort=name \
      --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' \
      "$(basename "$folder")" | gzip -9n > "$archive.partial" &&
    mv "$archive.partial" "$archive" || { rm -f "$archive.partial"; return 1; }
}

# packZip FOLDER ZIP: FOLDER, under its own name, as a zip (tools/zip_folder.py).
packZip() {
  packingNeedsEpoch || return 1
  python3 "$(dirname "${BASH_SOURCE[0]}")/zip_folder.py" "$1" "$2"
}

# repackDeb PACKAGE: the Debian package made again by dpkg-deb from its own files, each with the
# time SOURCE_DATE_EPOCH and owned by root, compressed by one thread so that the bytes do not
# depend on the machine's processors. Its files keep their modes, whatever the umask.
repackDeb() {
  packingNeedsEpoch || return 1
  local package=$1 work
  work=$(mktemp -d) || return 1
  if (umask 022 && dpkg-deb --raw-extract "$package" "$work/root") &&
     find "$work/root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} + &&
     dpkg-deb --root-owner-group --threads-max=1 -Zxz -z9 --build "$work/root" "$work/package.deb" > /dev/null &&
     mv "$work/package.deb" "$package"; then
    rm -rf "$work"
  else
    rm -rf "$work"
    return 1
  fi
}

# keepDifference ONE TWO FOLDER: two files that should be the same and are not, both kept in
# FOLDER (as first/NAME and second/NAME) with what differs between them, which is also shown:
# diffoscope's report (FOLDER/NAME.diffoscope.txt) where it is installed (tools/setup.sh
# release), otherwise the first differing bytes.
keepDifference() {
  local one=$1 two=$2 folder=$3 name report
  name=$(basename "$one")
  report=$folder/$name.diffoscope.txt
  mkdir -p "$folder/first" "$folder/second" || return 1
  cp "$one" "$folder/first/$name" && cp "$two" "$folder/second/$name" || return 1
  if command -v diffoscope > /dev/null; then
    # Its status is 1 when the files differ, which they do.
    (cd "$folder" && diffoscope --text "$report" "first/$name" "second/$name" > /dev/null 2>&1) || true
    echo "    kept in $folder/{first,second}/$name; what differs ($report):"
    head -n 60 "$report" | sed 's/^/      /'
  else
    echo "    kept in $folder/{first,second}/$name; the first differing bytes (install diffoscope for more):"
    cmp -l "$one" "$two" 2> /dev/null | head -n 10 | sed 's/^/      /'
  fi
}
