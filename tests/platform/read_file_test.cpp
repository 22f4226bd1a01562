// Reading files by offset: whole reads through interrupted calls, short reads only at the end,
// failures as -1, and what the open refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/read_file.h"

namespace fs = std::filesystem;

// How the next reads of this test program fail before one is made: that many times, with
// that error.
static int failingReads = 0;
static int failingError = 0;

// Every pread of this test program.
extern "C" ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) noexcept
{
    if (failingReads > 0) {
        --failingReads;
        errno = failingError;
        return -1;
    }
    return static_cast<ssize_t>(syscall(SYS_pread64, descriptor, buffer, count, offset));
}

struct ReadFile : testing::Test {
    fs::path folder = fs::temp_directory_path() / ("vortan-read-" + std::to_string(getpid()));
    fs::path digits = folder / "digits";

    void SetUp() override
    {
        fs::create_directories(folder);
        std::ofstream(digits, std::ios::binary) << "0123456789";
    }

    void TearDown() override
    {
        failingReads = 0;
        fs::remove_all(folder);
    }
};

TEST_F(ReadFile, ReadsWhatIsThereThroughInterruptedCallsAndFailsOnErrors)
{
    const struct {
        int failures;
        int error;
        std::uint64_t offset;
        std::int64_t read;  // what fileReadAt gives for 5 bytes
        const char* bytes;
    } cases[] = {
        {0, 0, 2, 5, "23456"},
        {2, EINTR, 2, 5, "23456"},  // a signal during the call: it is made again
        {0, 0, 8, 2, "89"},         // fewer only at the end
        {0, 0, 10, 0, ""},
        {1, EIO, 2, -1, ""},
    };
    std::uint64_t size = 0;
    FileHandle file = fileOpenRegular(digits.c_str(), &size);
    ASSERT_NE(file, noFile);
    EXPECT_EQ(size, 10u);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failures << " failures, error " << c.error << ", from " << c.offset);
        failingReads = c.failures;
        failingError = c.error;
        char buffer[6] = {};
        EXPECT_EQ(fileReadAt(file, c.offset, buffer, 5), c.read);
        if (c.read >= 0) {
            EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(c.read)), c.bytes);
        }
        EXPECT_EQ(failingReads, 0);
    }
    fileClose(file);
}

TEST_F(ReadFile, OpensOnlyRegularFilesAndSaysWhatIsThereInstead)
{
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {folder, "not a regular file but a directory"},
        {folder / "fifo", "not a regular file but a FIFO"},
        {folder / "missing", "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::uint64_t size = 7;
        std::string reason;
        EXPECT_EQ(fileOpenRegular(c.path.c_str(), &size, &reason), noFile) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}
