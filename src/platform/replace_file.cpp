// Replacing a file only once its new contents are whole on the disk.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

static std::string reasonOf(int error) { return std::strerror(error); }

// What a path holds when it is not a regular file, as the reason for refusing it.
static const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The file that a write to path would change: path itself or, through symbolic links, the file
// they lead to. exists tells whether something is there; found holds what, when it is.
static bool resolveTarget(const char* path, std::string* target, bool* exists, struct stat* found,
                          std::string* error)
{
    struct stat link;
    *exists = false;
    if (lstat(path, &link) != 0) {
        if (errno == ENOENT) {
            *target = path;
            return true;
        }
        *error = "cannot look at " + std::string(path) + ": " + reasonOf(errno);
        return false;
    }
    *target = path;
    *found = link;
    if (S_ISLNK(link.st_mode)) {
        char* real = realpath(path, nullptr);
        if (real == nullptr || stat(real, found) != 0) {
            *error = std::string(path) + " is a symbolic link that leads to no file: " + reasonOf(errno);
            std::free(real);
            return false;
        }
        *target = real;
        std::free(real);
    }
    *exists = true;
    if (!S_ISREG(found->st_mode)) {
        *error = std::string(path) + " is not a regular file but " + kindOf(found->st_mode);
        return false;
    }
    return true;
}

bool replaceableFile(const char* path, std::string* error)
{
    std::string target;
    bool exists = false;
    struct stat found;
    return resolveTarget(path, &target, &exists, &found, error);
}

// The permissions of a new file: what the file had, or read and write for all less the umask.
static mode_t newFileMode(bool exists, const struct stat& found)
{
    if (exists) return found.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens a new file of our own beside the target, under a hidden name that no other program
// uses (mkostemp opens it with O_EXCL); its name goes to temporary. -1 with the reason on failure.
static int makeTemporary(const std::string& target, std::string* temporary, std::string* error)
{
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = (folder == "/" ? "" : folder) + "/." + name.substr(0, 200) + ".vortan-XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) *error = "cannot make a new file in " + folder + ": " + reasonOf(errno);
    if (descriptor >= 0) *temporary = pattern;
    return descriptor;
}

// Keeps the old file's owner and group where we may (as root, or when they are ours already);
// elsewhere the new file is simply ours.
static void keepOwner(int descriptor, const struct stat& found)
{
    if (fchown(descriptor, found.st_uid, found.st_gid) != 0) return;
}

bool beginReplacing(const char* path, FileReplacement* replacement, std::string* error)
{
    *replacement = FileReplacement{};
    bool exists = false;
    struct stat found;
    if (!resolveTarget(path, &replacement->target, &exists, &found, error)) return false;
    int descriptor = makeTemporary(replacement->target, &replacement->temporary, error);
    if (descriptor < 0) return false;
    if (exists) keepOwner(descriptor, found);
    if (fchmod(descriptor, newFileMode(exists, found)) == 0) replacement->file = fdopen(descriptor, "wb");
    if (replacement->file != nullptr) return true;
    *error = "cannot write " + replacement->temporary + ": " + reasonOf(errno);
    close(descriptor);
    unlink(replacement->temporary.c_str());
    replacement->temporary.clear();
    return false;
}

// Flushes the stream and the disk's cache, then closes: false with the reason on any failure.
static bool closeFlushed(std::FILE* file, const std::string& name, std::string* error)
{
    bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    int failure = errno;
    bool closed = std::fclose(file) == 0;
    if (flushed && !closed) failure = errno;
    if (flushed && closed) return true;
    *error = "cannot write " + name + ": " + reasonOf(failure != 0 ? failure : EIO);
    return false;
}

bool finishReplacing(FileReplacement* replacement, bool written, std::string* error)
{
    if (replacement->file == nullptr) return false;
    std::FILE* file = replacement->file;
    replacement->file = nullptr;
    bool good = false;
    if (!written) {
        std::fclose(file);
    } else if (closeFlushed(file, replacement->temporary, error)) {
        // Something else may have been put at the target since the start; it is never replaced.
        std::string target;
        bool exists = false;
        struct stat found;
        good = resolveTarget(replacement->target.c_str(), &target, &exists, &found, error);
        if (good && target != replacement->target) {
            *error = replacement->target + " became a symbolic link while it was written";
            good = false;
        }
        if (good && rename(replacement->temporary.c_str(), target.c_str()) != 0) {
            *error = "cannot rename " + replacement->temporary + " to " + target + ": " + reasonOf(errno);
            good = false;
        }
    }
    if (!good) unlink(replacement->temporary.c_str());
    replacement->temporary.clear();
    return good;
}
