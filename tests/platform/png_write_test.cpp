// Writing PNG files: what was at the path survives every failure, and only regular files are replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/png_file.h"

namespace fs = std::filesystem;

static std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A scratch folder per test and a small picture to write into it.
struct PngWrite : testing::Test {
    fs::path folder;
    const std::uint32_t words[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vortan-png-write-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    bool write(const fs::path& path, std::string* error) { return writePng(path.c_str(), words, 2, 2, 8, error); }

    // The names in the scratch folder, so that no temporary file may hide.
    std::set<std::string> names()
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
        return found;
    }

    // A write to path fails with a reason that names the kind of thing there, touches it not,
    // and leaves no file behind.
    void expectRefused(const fs::path& path, const std::string& kind)
    {
        struct stat before, after;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        std::set<std::string> namesBefore = names();
        std::string error;
        EXPECT_FALSE(write(path, &error)) << kind;
        EXPECT_NE(error.find("is not a regular file but " + kind), std::string::npos) << error;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << kind << " is gone";
        EXPECT_EQ(after.st_mode, before.st_mode) << kind;
        EXPECT_EQ(after.st_ino, before.st_ino) << kind;
        EXPECT_EQ(after.st_rdev, before.st_rdev) << kind;
        EXPECT_EQ(names(), namesBefore) << kind;
    }
};

TEST_F(PngWrite, AFifoADirectoryAndLinksToThemAreRefusedAndLeftAlone)
{
    fs::path fifo = folder / "fifo.png", directory = folder / "folder.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // opening it to write would wait for a reader
    fs::create_directory(directory);
    fs::create_symlink(fifo, folder / "to-fifo.png");
    fs::create_symlink(directory, folder / "to-folder.png");
    const struct {
        fs::path path;
        const char* kind;
    } cases[] = {{fifo, "a FIFO"}, {directory, "a directory"}, {folder / "to-fifo.png", "a FIFO"},
                 {folder / "to-folder.png", "a directory"}};
    for (const auto& test : cases) expectRefused(test.path, test.kind);
}

// As root a write to /dev/full itself would have removed it; a copy of it is just as good a test.
TEST_F(PngWrite, ADeviceIsRefusedAndLeftAlone)
{
    fs::path device = folder / "full";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a copy of /dev/full here (mknod: " << std::strerror(errno) << ")";
    }
    fs::create_symlink(device, folder / "to-full.png");
    expectRefused(device, "a character device");
    expectRefused(folder / "to-full.png", "a character device");
    struct stat copy;
    ASSERT_EQ(stat(device.c_str(), &copy), 0);
    EXPECT_TRUE(S_ISCHR(copy.st_mode));
    EXPECT_EQ(copy.st_rdev, makedev(1, 7));
}

// A disk that fills up in the middle of the picture: the old file keeps every byte.
TEST_F(PngWrite, AFullDiskLeavesTheOldFileByteForByte)
{
    fs::path path = folder / "frame.png";
    const std::string old = "the frame of an earlier run, which must survive\n" + std::string(3000, 'x');
    std::ofstream(path, std::ios::binary) << old;
    ASSERT_EQ(contentsOf(path), old);

    // A limit on the size of written files fails the write as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = saved;
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool written = write(path, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    std::string now = contentsOf(path);
    EXPECT_TRUE(now == old) << "the old file now has " << now.size() << " bytes, not " << old.size();
    EXPECT_EQ(names(), std::set<std::string>{"frame.png"}) << "no temporary file is left";
}

TEST_F(PngWrite, AGoodWriteReplacesTheFileKeepsItsPermissionsAndGoesThroughLinks)
{
    fs::path path = folder / "frame.png", real = folder / "real.png", link = folder / "link.png";
    std::ofstream(path) << "old";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::ofstream(real) << "old";
    fs::create_symlink("real.png", link);
    mode_t mask = umask(022);
    std::string error;
    EXPECT_TRUE(write(path, &error)) << error;
    EXPECT_TRUE(write(link, &error)) << error;
    EXPECT_TRUE(write(folder / "new.png", &error)) << error;
    umask(mask);

    for (const fs::path& written : {path, real, folder / "new.png"}) {
        std::vector<std::uint32_t> read;
        int width = 0, height = 0;
        ASSERT_TRUE(readPng(written.c_str(), &read, &width, &height, &error)) << written << ": " << error;
        EXPECT_EQ(read, std::vector<std::uint32_t>(std::begin(words), std::end(words))) << written;
    }
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(folder / "new.png").permissions(), fs::perms(0644));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link still leads to the file it named";
    EXPECT_EQ(names(), (std::set<std::string>{"frame.png", "link.png", "new.png", "real.png"}));
}

TEST_F(PngWrite, ALinkToNothingIsRefused)
{
    fs::create_symlink("missing/frame.png", folder / "dangling.png");
    std::string error;
    EXPECT_FALSE(write(folder / "dangling.png", &error));
    EXPECT_NE(error.find("is a symbolic link to missing/frame.png, which leads to no file: No such file or directory"),
              std::string::npos)
        << error;
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.png"));
    EXPECT_EQ(names(), std::set<std::string>{"dangling.png"});
}
