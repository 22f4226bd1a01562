// Reading files by offset: the asset readers' only way to the disk, regular files only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file of the platform (a descriptor, a handle); noFile when none is open.
using FileHandle = std::intptr_t;
inline constexpr FileHandle noFile = -1;

// Opens the file at path (UTF-8) for reading when it is a regular file, and gives its size in
// bytes. Anything else (a FIFO, a device such as NUL or /dev/null, a folder) is refused at once,
// without waiting for a writer, and checked on the open file itself; noFile then, with the
// system's reason or what is there instead ("a directory") in reason when one is given.
FileHandle fileOpenRegular(const char* path, std::uint64_t* size, std::string* reason = nullptr);
// Reads up to count bytes from offset into buffer: how many were read, fewer than count only at
// the end of the file, or -1 when reading fails.
std::int64_t fileReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count);
// Closes a file that fileOpenRegular opened.
void fileClose(FileHandle file);
