// A regular file open for reading, through the platform's file service.
#include "platform/regular_file.h"

RegularFile::RegularFile(const std::string& path) { file = fileOpenRegular(path.c_str(), &bytes); }

RegularFile::~RegularFile() { fileClose(file); }

std::int64_t RegularFile::readAt(std::uint64_t offset, void* buffer, std::size_t count) const
{
    return fileReadAt(file, offset, buffer, count);
}
