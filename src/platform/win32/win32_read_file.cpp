// Opening regular files for the asset readers on Windows: CreateFileW, GetFileType, ReadFile.
#include "platform/read_file.h"

#include <windows.h>

#include "platform/win32/device_names.h"
#include "platform/win32/win32_text.h"

// Opens the path for reading only when it is a regular file on disk: sets size and returns the
// handle, or returns noFile with reason, when given, saying why.
FileHandle fileOpenRegular(const char* path, std::uint64_t* size, std::string* reason)
{
    // Device names are refused before CreateFileW, which would open the device itself, such as
    // NUL, in any folder.
    if (path == nullptr || isDeviceName(path)) {
        if (reason != nullptr) *reason = "not a regular file but a device";
        return noFile;
    }
    std::wstring wide = wideOf(path);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken first, since the GetFileAttributesW calls below may overwrite it.
        DWORD failure = GetLastError();
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so the second test
        // keeps a missing path from counting as a folder.
        bool folder = (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (reason != nullptr) *reason = folder ? "not a regular file but a directory" : systemErrorText(failure);
        return noFile;
    }
    BY_HANDLE_FILE_INFORMATION information;
    LARGE_INTEGER length;
    // Pipes, consoles and directories fail here; the tests stop at the first failure, so length is
    // read only for a disk file.
    bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                   (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileSizeEx(file, &length) &&
                   length.QuadPart >= 0;
    if (!regular) {
        if (reason != nullptr) *reason = "not a regular file";
        CloseHandle(file);
        return noFile;
    }
    *size = static_cast<std::uint64_t>(length.QuadPart);
    return reinterpret_cast<FileHandle>(file);
}

std::int64_t fileReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count)
{
    if (file == noFile) return -1;
    // One call reads at most this much, so that the count always fits a DWORD and the result.
    constexpr std::size_t maxCount = std::size_t{1} << 30;
    auto* target = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        std::uint64_t at = offset + done;
        // If offset plus done wraps below offset or passes INT64_MAX, the read ends with -1.
        if (at < offset || at > static_cast<std::uint64_t>(INT64_MAX)) return -1;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        // For example, a count of 3 GiB takes three calls of 1 GiB each.
        DWORD want = static_cast<DWORD>(count - done < maxCount ? count - done : maxCount);
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), target + done, want, &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        // Zero bytes means the end of the file; without this break the loop would never end.
        if (got == 0) break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

void fileClose(FileHandle file)
{
    if (file != noFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}
