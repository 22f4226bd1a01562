#!/usr/bin/python3
"""Makes the Windows zip's licence index from the source tree's (LICENSES/README): only the
entries of the licence files the zip carries, and the file names as packed (LICENSE.txt,
README.txt).

  licence_index.py INDEX FOLDER

INDEX is rewritten in place (a temporary file, then renamed); FOLDER holds the carried files.
An entry is a line "  NAME  description" and the lines below it indented further; a paragraph
left with its heading alone goes too.
"""
import os
import re
import sys


def is_entry(line):
    return re.match(r"^  \S+\.txt\b", line) is not None


def kept_paragraph(lines, carried):
    kept, keep_entry = [], True
    for line in lines:
        entry = re.match(r"^  (\S+\.txt)\b", line)
        if entry:
            keep_entry = entry.group(1) in carried
        elif not line.startswith("   "):
            keep_entry = True
        if keep_entry:
            kept.append(line)
    # A paragraph whose entries all went goes with them.
    return kept if any(map(is_entry, kept)) or not any(map(is_entry, lines)) else []


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: licence_index.py INDEX FOLDER")
    index, folder = sys.argv[1:]
    carried = set(os.listdir(folder))
    with open(index, newline="") as source:
        text = source.read().replace("\r\n", "\n")
    paragraphs = [kept_paragraph(paragraph.split("\n"), carried) for paragraph in text.rstrip("\n").split("\n\n")]
    text = "\n\n".join("\n".join(lines) for lines in paragraphs if lines) + "\n"
    text = re.sub(r"\bLICENSE\b(?![.S])", "LICENSE.txt", text)
    text = re.sub(r"\bREADME\b(?!\.)", "README.txt", text)
    temporary = index + ".new"
    with open(temporary, "w", newline="") as out:
        out.write(text.replace("\n", "\r\n"))
    os.replace(temporary, index)


if __name__ == "__main__":
    main()
