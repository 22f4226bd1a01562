// Files replaced whole: new contents (any bytes) go to a temporary file of our own, renamed over the old.
#pragma once

#include <cstdio>
#include <string>

// A new file on its way to replacing what is at a path.
struct FileReplacement {
    std::string target;     // the regular file to replace (symbolic links followed), or a new one
    std::string temporary;  // the name of our own file beside the target; empty while it has none
    std::FILE* file = nullptr;  // open on our own new file, for writing any bytes
};

// True when a new file may take the place of what is at path: nothing, or a regular file
// (through symbolic links). Otherwise false with the reason in error: a directory, a device,
// a FIFO or a socket is never replaced, nor a link that leads nowhere.
bool replaceableFile(const char* path, std::string* error);

// True when a new file could take the place of what is at path, as beginReplacing and
// finishReplacing would do it: the path is replaceable (above), its folder exists, a new file
// can be made there and renamed over another, the name is one the system can hold, and a file
// that is there may be replaced by us. Otherwise false with the system's reason in error. Only
// files of our own are made for it, and none is left. The program calls it for every file it
// will write, before the first frame.
bool canReplaceFile(const char* path, std::string* error);

// Checks the path as replaceableFile does and opens a new, unique temporary file beside the
// target, with the target's permissions (or the usual ones for a new file). False with the
// reason in error when either fails; nothing is left behind then. Where the system allows, the
// file has no name until it is whole, so a process killed while writing leaves nothing; where
// it has a name, signals that would end the process wait until it is renamed or removed.
bool beginReplacing(const char* path, FileReplacement* replacement, std::string* error);

// A path through which the new file can be opened again, for writing and for reading, while it
// is being written (a library that opens files by name, and reads back what it wrote): the
// temporary file's name, or the system's name for an open file where it has none yet.
std::string reopenablePath(const FileReplacement& replacement);

// Ends the writing: when written is true, flushes the file to the disk, closes it, checks the
// target again and renames the temporary file over it. On any failure, or when written is
// false, the temporary file is removed and the target is left as it was. Returns whether the
// target now holds the new file; false with the reason in error (unless written was false).
bool finishReplacing(FileReplacement* replacement, bool written, std::string* error);
