// Replacing a file only once its new contents are whole on the disk, on Windows: a new file of
// our own beside the target, FlushFileBuffers, then MoveFileExW over the target.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/win32/device_names.h"
#include "platform/win32/win32_text.h"

// What a path holds: nothing, a regular file, or something that is never replaced (the reason).
static bool checkTarget(const std::string& path, std::string* error)
{
    if (isDeviceName(path.c_str())) {
        *error = path + " is not a regular file but a device";
        return false;
    }
    std::wstring wide = wideOf(path.c_str());
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND) return true;
        *error = "cannot look at " + path + ": " + systemErrorText(failure);
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *error = path + " is not a regular file but a directory";
        return false;
    }
    HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;  // a file that we cannot open: the rename will tell
    DWORD type = GetFileType(file);
    CloseHandle(file);
    if (type == FILE_TYPE_DISK) return true;
    *error = path + " is not a regular file but " + (type == FILE_TYPE_PIPE ? "a pipe" : "a device");
    return false;
}

bool replaceableFile(const char* path, std::string* error) { return checkTarget(path, error); }

// A new file in the target's folder (its name starts with a dot), under a name no other program uses (CREATE_NEW);
// its name goes to temporary. INVALID_HANDLE_VALUE with the reason on failure.
static HANDLE makeTemporary(const std::string& target, std::string* temporary, std::string* error)
{
    static std::atomic<unsigned> counter{0};
    std::size_t slash = target.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    DWORD failure = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long tag = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                                 (static_cast<unsigned long long>(counter++) << 16);
        std::string candidate = folder + "." + name.substr(0, 200) + ".vortan-" + std::to_string(tag % 1000000007ull);
        HANDLE file = CreateFileW(wideOf(candidate.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            *temporary = candidate;
            return file;
        }
        failure = GetLastError();
        if (failure != ERROR_FILE_EXISTS && failure != ERROR_ALREADY_EXISTS) break;
    }
    *error = "cannot make a new file in " + (folder.empty() ? std::string(".") : folder) + ": " + systemErrorText(failure);
    return INVALID_HANDLE_VALUE;
}

bool canReplaceFile(const char* path, std::string* error)
{
    std::string target = path;
    if (!checkTarget(target, error)) return false;
    std::size_t slash = target.find_last_of("/\\");
    std::wstring name = wideOf(target.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    if (name.size() > 255) {
        *error = "cannot make " + target + ": " + systemErrorText(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // Two new files of our own, the first moved over the second, as a frame replaces a file.
    std::string first, second;
    HANDLE one = makeTemporary(target, &first, error);
    if (one == INVALID_HANDLE_VALUE) return false;
    CloseHandle(one);
    HANDLE two = makeTemporary(target, &second, error);
    bool moved = false;
    if (two != INVALID_HANDLE_VALUE) {
        CloseHandle(two);
        moved = MoveFileExW(wideOf(first.c_str()).c_str(), wideOf(second.c_str()).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (!moved) *error = "cannot rename a new file beside " + target + ": " + systemErrorText(GetLastError());
        DeleteFileW(wideOf(second.c_str()).c_str());
    }
    if (!moved) DeleteFileW(wideOf(first.c_str()).c_str());
    return moved;
}

bool beginReplacing(const char* path, FileReplacement* replacement, std::string* error)
{
    *replacement = FileReplacement{};
    replacement->target = path;
    if (!checkTarget(replacement->target, error)) return false;
    HANDLE file = makeTemporary(replacement->target, &replacement->temporary, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (descriptor >= 0) replacement->file = _fdopen(descriptor, "wb");
    if (replacement->file != nullptr) return true;
    *error = "cannot write " + replacement->temporary;
    if (descriptor >= 0) _close(descriptor); else CloseHandle(file);
    DeleteFileW(wideOf(replacement->temporary.c_str()).c_str());
    replacement->temporary.clear();
    return false;
}

// Flushes the stream and the disk's cache, then closes: false with the reason on any failure.
static bool closeFlushed(std::FILE* file, const std::string& name, std::string* error)
{
    bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    int written = errno;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    DWORD failure = 0;
    if (flushed && !FlushFileBuffers(handle)) {
        flushed = false;
        failure = GetLastError();
    }
    bool closed = std::fclose(file) == 0;
    if (flushed && closed) return true;
    *error = "cannot write " + name + ": " + (failure != 0 ? systemErrorText(failure) : std::string(written != 0 ? std::strerror(written) : "write error"));
    return false;
}

std::string reopenablePath(const FileReplacement& replacement) { return replacement.temporary; }

bool finishReplacing(FileReplacement* replacement, bool written, std::string* error)
{
    if (replacement->file == nullptr) return false;
    std::FILE* file = replacement->file;
    replacement->file = nullptr;
    bool good = false;
    std::wstring temporary = wideOf(replacement->temporary.c_str());
    if (!written) {
        std::fclose(file);
    } else if (closeFlushed(file, replacement->temporary, error)) {
        // Something else may have been put at the target since the start; it is never replaced.
        good = checkTarget(replacement->target, error);
        if (good && !MoveFileExW(temporary.c_str(), wideOf(replacement->target.c_str()).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            *error = "cannot rename " + replacement->temporary + " to " + replacement->target + ": " +
                     systemErrorText(GetLastError());
            good = false;
        }
    }
    if (!good) DeleteFileW(temporary.c_str());
    replacement->temporary.clear();
    return good;
}
