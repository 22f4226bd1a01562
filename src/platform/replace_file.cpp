// Replacing a file only once its new contents are whole on the disk, with no half file left by a kill.
#include "platform/replace_file.h"
#include "platform/file_kind.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

static std::string reasonOf(int error) { return std::strerror(error); }

// What the last of a chain of symbolic links holds: a path, or what the system shows for
// something without one ("pipe:[1234]" for /dev/stdout into a pipe).
static std::string lastLinkOf(const char* path)
{
    std::string current = path, text;
    char buffer[4096];
    for (int step = 0; step < 40; ++step) {
        ssize_t length = readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) break;
        text.assign(buffer, static_cast<std::size_t>(length));
        std::size_t slash = current.rfind('/');
        current = text[0] == '/' || slash == std::string::npos ? text : current.substr(0, slash + 1) + text;
    }
    return text;
}

// A link that leads to no file with a path: to something the system keeps elsewhere (a pipe,
// a socket, a device of a process's own), or to nothing at all.
static bool refuseLink(const char* path, int failure, struct stat* found, std::string* error)
{
    std::string leadsTo = lastLinkOf(path);
    if (stat(path, found) == 0 && !S_ISREG(found->st_mode)) {
        *error = std::string(path) + " is not a regular file but " + fileKindOf(found->st_mode) + " (it leads to " + leadsTo + ")";
    } else {
        *error = std::string(path) + " is a symbolic link to " + leadsTo + ", which leads to no file: " + reasonOf(failure);
    }
    return false;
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
        int failure = real == nullptr || stat(real, found) != 0 ? errno : 0;
        if (real != nullptr) *target = real;
        std::free(real);
        if (failure != 0) return refuseLink(path, failure, found, error);
    }
    *exists = true;
    if (!S_ISREG(found->st_mode)) {
        *error = std::string(path) + " is not a regular file but " + fileKindOf(found->st_mode);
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

// The target's folder, and a hidden name beside the target that no other program uses.
static std::string folderOf(const std::string& target)
{
    std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

static std::string hiddenName(const std::string& target, const std::string& ending)
{
    std::size_t slash = target.rfind('/');
    std::string folder = folderOf(target);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return (folder == "/" ? "" : folder) + "/." + name.substr(0, 200) + ".vortan-" + ending;
}

// Signals that end the process when they come (SIGTERM, SIGHUP, SIGQUIT, ...) wait while a
// temporary file of ours has a name; those that a fault raises cannot wait. Counted, for
// replacements that overlap.
static sigset_t signalsBefore;
static int holdCount = 0;

static void holdSignals()
{
    if (holdCount++ > 0) return;
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
    pthread_sigmask(SIG_BLOCK, &held, &signalsBefore);
}

static void releaseSignals()
{
    if (holdCount > 0 && --holdCount == 0) pthread_sigmask(SIG_SETMASK, &signalsBefore, nullptr);
}

// A new file with no name in the target's folder: whatever kills the process while it is
// written leaves nothing behind. -1 where the file system has no such files, or where /proc,
// through which it gets its name, is missing.
static int makeNameless(const std::string& target)
{
    if (access("/proc/self/fd", X_OK) != 0) return -1;
    return open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Opens a new file of our own beside the target, under a hidden name that no other program
// uses (mkostemp opens it with O_EXCL); its name goes to temporary, and signals wait until it
// is gone. -1 with the reason on failure.
static int makeTemporary(const std::string& target, std::string* temporary, std::string* error)
{
    std::string pattern = hiddenName(target, "XXXXXX");
    holdSignals();
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        *error = "cannot make a new file in " + folderOf(target) + ": " + reasonOf(errno);
        releaseSignals();
    }
    if (descriptor >= 0) *temporary = pattern;
    return descriptor;
}

// A name the system cannot take in the target's folder: too long a path, or too long a name.
static bool nameTooLong(const std::string& target, std::string* error)
{
    std::string folder = folderOf(target);
    errno = 0;
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest < 0 && errno != 0) {
        *error = "cannot make a new file in " + folder + ": " + reasonOf(errno);
        return true;
    }
    std::size_t name = target.size() - target.rfind('/') - 1;
    if (target.size() < PATH_MAX && (longest < 0 || name <= static_cast<std::size_t>(longest))) return false;
    *error = "cannot make " + target + ": " + reasonOf(ENAMETOOLONG);
    return true;
}

// A file that is there but that a folder with the sticky bit (/tmp) keeps for its owner.
static bool keptForOwner(const std::string& target, bool exists, const struct stat& found, std::string* error)
{
    struct stat folder;
    if (!exists || geteuid() == 0 || stat(folderOf(target).c_str(), &folder) != 0) return false;
    if ((folder.st_mode & S_ISVTX) == 0 || found.st_uid == geteuid() || folder.st_uid == geteuid()) return false;
    *error = "cannot replace " + target + ": " + reasonOf(EPERM) + " (its folder keeps it for its owner)";
    return true;
}

bool canReplaceFile(const char* path, std::string* error)
{
    std::string target, first, second;
    bool exists = false;
    struct stat found;
    if (!resolveTarget(path, &target, &exists, &found, error) || nameTooLong(target, error) ||
        keptForOwner(target, exists, found, error)) {
        return false;
    }
    // Two new files of our own, the first renamed over the second, as a frame replaces a file.
    int one = makeTemporary(target, &first, error);
    if (one < 0) return false;
    close(one);
    int two = makeTemporary(target, &second, error);
    bool renamed = two >= 0 && rename(first.c_str(), second.c_str()) == 0;
    int failure = errno;
    if (two >= 0) close(two);
    if (two >= 0 && !renamed) *error = "cannot rename a new file in " + folderOf(target) + ": " + reasonOf(failure);
    unlink(renamed ? second.c_str() : first.c_str());
    if (two >= 0 && !renamed) unlink(second.c_str());
    if (two >= 0) releaseSignals();
    releaseSignals();
    return renamed;
}

// Gives a nameless file a hidden name beside the target, with signals held until
// releaseSignals; false with the reason when it cannot.
static bool nameFile(int descriptor, const std::string& target, std::string* temporary, std::string* error)
{
    std::string source = "/proc/self/fd/" + std::to_string(descriptor);
    holdSignals();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenName(target, std::to_string(getpid()) + "-" + std::to_string(attempt));
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *temporary = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    *error = "cannot name the new file in " + folderOf(target) + ": " + reasonOf(errno);
    releaseSignals();
    return false;
}

// Removes the temporary file's name, if it has one, and lets the held signals come.
static void abandon(FileReplacement* replacement)
{
    if (replacement->temporary.empty()) return;
    unlink(replacement->temporary.c_str());
    replacement->temporary.clear();
    releaseSignals();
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
    int descriptor = makeNameless(replacement->target);
    if (descriptor < 0) descriptor = makeTemporary(replacement->target, &replacement->temporary, error);
    if (descriptor < 0) return false;
    if (exists) keepOwner(descriptor, found);
    if (fchmod(descriptor, newFileMode(exists, found)) == 0) replacement->file = fdopen(descriptor, "wb");
    if (replacement->file != nullptr) return true;
    *error = "cannot write " + replacement->target + ": " + reasonOf(errno);
    close(descriptor);
    abandon(replacement);
    return false;
}

std::string reopenablePath(const FileReplacement& replacement)
{
    if (!replacement.temporary.empty() || replacement.file == nullptr) return replacement.temporary;
    return "/proc/self/fd/" + std::to_string(fileno(replacement.file));
}

// Flushes the stream and the disk's cache, gives a nameless file its name, then closes: false
// with the reason on any failure.
static bool closeFlushed(FileReplacement* replacement, std::string* error)
{
    std::FILE* file = replacement->file;
    bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    int failure = errno;
    if (flushed && replacement->temporary.empty() &&
        !nameFile(fileno(file), replacement->target, &replacement->temporary, error)) {
        std::fclose(file);
        return false;
    }
    bool closed = std::fclose(file) == 0;
    if (flushed && !closed) failure = errno;
    if (flushed && closed) return true;
    *error = "cannot write " + replacement->target + ": " + reasonOf(failure != 0 ? failure : EIO);
    return false;
}

// Puts the new file in the target's place, unless something else was put there since the start.
static bool renameOverTarget(const FileReplacement& replacement, std::string* error)
{
    std::string target;
    bool exists = false;
    struct stat found;
    if (!resolveTarget(replacement.target.c_str(), &target, &exists, &found, error)) return false;
    if (target != replacement.target) {
        *error = replacement.target + " became a symbolic link while it was written";
        return false;
    }
    if (rename(replacement.temporary.c_str(), target.c_str()) == 0) return true;
    *error = "cannot rename " + replacement.temporary + " to " + target + ": " + reasonOf(errno);
    return false;
}

bool finishReplacing(FileReplacement* replacement, bool written, std::string* error)
{
    if (replacement->file == nullptr) return false;
    bool good = false;
    if (!written) {
        std::fclose(replacement->file);
    } else {
        good = closeFlushed(replacement, error) && renameOverTarget(*replacement, error);
    }
    if (good) replacement->temporary.clear();  // the target's name now
    if (good) releaseSignals();
    replacement->file = nullptr;
    abandon(replacement);
    return good;
}
