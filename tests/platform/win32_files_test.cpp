// The Windows forms of the file services: regular files only, device names refused, Unicode
// names through the wide calls, and replacement by rename.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/read_file.h"
#include "platform/replace_file.h"

namespace fs = std::filesystem;

// Gives the path's UTF-8 bytes, which the file services take as names; path::string() on Windows
// would go through the active code page, which cannot hold this folder's characters.
static std::string textOf(const fs::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A folder of its own whose name holds characters outside every code page but Unicode.
class Win32Files : public testing::Test {
protected:
    void SetUp() override
    {
        // Removed first, so that files left by an interrupted run cannot change what the tests
        // count.
        folder = fs::temp_directory_path() / fs::path(u8"vortan-データ-données");
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(Win32Files, DevicesAndFoldersAreNotRegularFiles)
{
    // Device names in either case, with an extension, and the console's input name must each be
    // refused by both services, with a reason that names a device.
    for (const char* device : {"NUL", "nul", "CON", "COM1", "nul.bmp", "CONIN$"}) {
        std::uint64_t size = 0;
        FileHandle file = fileOpenRegular(device, &size);
        EXPECT_EQ(file, noFile) << device;
        fileClose(file);
        std::string error;
        EXPECT_FALSE(replaceableFile(device, &error)) << device;
        EXPECT_NE(error.find("device"), std::string::npos) << device << ": " << error;
    }
    std::uint64_t size = 0;
    // The folder itself is refused too, with a reason that names a directory.
    EXPECT_EQ(fileOpenRegular(textOf(folder).c_str(), &size), noFile);
    std::string error;
    EXPECT_FALSE(replaceableFile(textOf(folder).c_str(), &error));
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

TEST_F(Win32Files, UnicodeNamesAreReadByOffset)
{
    fs::path path = folder / fs::path(u8"tank-戦車.plg");
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::uint64_t size = 0;
    FileHandle file = fileOpenRegular(textOf(path).c_str(), &size);
    ASSERT_NE(file, noFile);
    EXPECT_EQ(size, 10u);
    char bytes[8] = {};
    // Of the 10 bytes, 4 read from offset 3 are "3456"; 8 asked for at offset 8 give the 2 that
    // are left, and an offset past the end gives 0.
    EXPECT_EQ(fileReadAt(file, 3, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "3456");
    EXPECT_EQ(fileReadAt(file, 8, bytes, 8), 2) << "fewer only at the end";
    EXPECT_EQ(fileReadAt(file, 20, bytes, 8), 0);
    fileClose(file);
}

TEST_F(Win32Files, AReplacementTakesThePlaceOfTheOldFileOnlyWhenWritten)
{
    fs::path path = folder / fs::path(u8"フレーム.png");
    std::ofstream(path, std::ios::binary) << "old";
    std::string error;
    FileReplacement kept;
    ASSERT_TRUE(beginReplacing(textOf(path).c_str(), &kept, &error)) << error;
    std::fputs("abandoned", kept.file);
    // Finishing with written false abandons the new file and must keep the old text.
    EXPECT_FALSE(finishReplacing(&kept, false, &error));
    std::ifstream old(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    // Closed so that the test holds no handle of its own on the file during the next replacement.
    old.close();

    FileReplacement replacement;
    ASSERT_TRUE(beginReplacing(textOf(path).c_str(), &replacement, &error)) << error;
    std::fputs("new", replacement.file);
    ASSERT_TRUE(finishReplacing(&replacement, true, &error)) << error;
    std::ifstream now(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), "new");
    now.close();
    int files = 0;
    // Counts regular files only; after the abandoned and the finished replacement, only the target
    // may be left.
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}
