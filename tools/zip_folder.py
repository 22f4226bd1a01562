#!/usr/bin/env python3
"""Packs a folder into a zip file that depends only on the files' names, contents and kinds.

    zip_folder.py FOLDER ZIP

The members are the folder itself and everything under it, under the folder's own name, in
sorted order; every member carries the time SOURCE_DATE_EPOCH (in UTC), the same owner-less
Unix modes (0755 for folders and executables, 0644 for other files) and no extra fields. The zip
is written beside ZIP and renamed over it once whole.
"""
import os
import stat
import sys
import time
import zipfile


def epochTime():
    text = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not text.isdigit():
        sys.exit("zip_folder.py: SOURCE_DATE_EPOCH must be set to a time in seconds since 1970")
    # A zip date cannot be earlier than 1980.
    return max(time.gmtime(int(text))[:6], (1980, 1, 1, 0, 0, 0))


def members(folder):
    """(name in the zip, path) of the folder and everything in it, folders with a final '/'."""
    top = os.path.basename(os.path.normpath(folder))
    found = [(top + "/", folder)]
    for root, folders, files in os.walk(folder):
        relative = os.path.relpath(root, folder)
        prefix = top if relative == "." else top + "/" + relative.replace(os.sep, "/")
        for name in folders:
            found.append((prefix + "/" + name + "/", os.path.join(root, name)))
        for name in files:
            path = os.path.join(root, name)
            if not stat.S_ISREG(os.lstat(path).st_mode):
                sys.exit(f"zip_folder.py: {path} is not a regular file")
            found.append((prefix + "/" + name, path))
    return sorted(found)


def entry(name, path, date):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 3  # Unix, so that the modes below mean the same everywhere
    folder = name.endswith("/")
    executable = folder or os.access(path, os.X_OK)
    info.external_attr = ((stat.S_IFDIR if folder else stat.S_IFREG) | (0o755 if executable else 0o644)) << 16
    if folder:
        info.external_attr |= 0x10  # the MS-DOS folder flag
    info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
    return info


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: zip_folder.py FOLDER ZIP")
    folder, output = sys.argv[1], sys.argv[2]
    if not os.path.isdir(folder):
        sys.exit(f"zip_folder.py: no folder {folder}")
    date = epochTime()
    partial = output + ".partial"
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            for name, path in members(folder):
                info = entry(name, path, date)
                if name.endswith("/"):
                    archive.writestr(info, b"")
                else:
                    with open(path, "rb") as source:
                        archive.writestr(info, source.read(), compresslevel=9)
        os.replace(partial, output)
    except BaseException:
        if os.path.exists(partial):
            os.remove(partial)
        raise


if __name__ == "__main__":
    main()
