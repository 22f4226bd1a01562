// Opening an asset for reading only when it is a regular file, and reading it by offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/read_file.h"

// A regular file open for reading. A path that names a FIFO, a device, a folder or anything
// else but a regular file is refused at once: the file is opened without waiting for a
// writer, and its kind is checked on the open file, so that what is read is what was checked
// (platform/read_file.h).
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False when the path cannot be opened or is not a regular file.
    bool isOpen() const { return file != noFile; }
    // The size in bytes when the file was opened.
    std::uint64_t size() const { return bytes; }
    // Reads up to count bytes from offset into buffer. Returns how many were read, fewer than
    // count only at the end of the file, or -1 when reading fails.
    std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t count) const;

private:
    FileHandle file = noFile;
    std::uint64_t bytes = 0;
};
