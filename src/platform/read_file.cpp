// Opening regular files without blocking on FIFOs or devices, and reading them with pread (POSIX).
#include "platform/read_file.h"
#include "platform/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

const char* fileKindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

FileHandle fileOpenRegular(const char* path, std::uint64_t* size, std::string* reason)
{
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer. It changes nothing
    // for a regular file, the only kind that is kept.
    int opened = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        if (reason != nullptr) *reason = std::strerror(errno);
        return noFile;
    }
    struct stat status {};
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        if (reason != nullptr) *reason = std::string("not a regular file but ") + fileKindOf(status.st_mode);
        ::close(opened);
        return noFile;
    }
    *size = static_cast<std::uint64_t>(status.st_size);
    return opened;
}

std::int64_t fileReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count)
{
    if (file == noFile) return -1;
    constexpr std::uint64_t maxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    // One call reads at most this much, so that the count always fits the result.
    constexpr std::size_t maxCount = std::size_t{1} << 30;
    auto* target = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        std::uint64_t at = offset + done;
        if (at < offset || at > maxOffset) return -1;
        std::size_t want = count - done < maxCount ? count - done : maxCount;
        ssize_t got = ::pread(static_cast<int>(file), target + done, want, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

void fileClose(FileHandle file)
{
    if (file != noFile) ::close(static_cast<int>(file));
}
