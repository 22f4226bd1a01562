// The replay reader and writer: the text round trip, every kind of malformed file refused at
// its line, files that are not regular, and the picture checksum's definition.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/replay_checksum.h"
#include "host/replay_file.h"
#include "program_run.h"

static const char header[] = "vortan-replay 1\nchecksum xxh3-64-bgr0\nprogram 1.0.0\nassets 00000000000000ff\n";

// Builds a replay of the given frame count. Frame 1 gets +SPACE and frame 51 gets -SPACE, since
// (51 / 50) % 2 is 1. Frame 3 gets +R and frame 4 gets -R, so every release has a matching press.
static Replay sampleReplay(std::int64_t frames)
{
    Replay replay;
    replay.program = "1.2.3";
    replay.assets = 0x0123456789abcdefu;
    for (std::int64_t frame = 1; frame <= frames; ++frame) {
        replay.checksums.push_back(static_cast<std::uint64_t>(frame) * 0x9E3779B97F4A7C15u);
        if (frame % 50 == 1) replay.changes.push_back({frame, 0x39, (frame / 50) % 2 == 0});  // SPACE
        if (frame % 70 == 3) {
            replay.changes.push_back({frame, 0x13, true});  // R for a frame
            replay.changes.push_back({frame + 1, 0x13, false});
        }
    }
    return replay;
}

TEST(ReplayFile, TextReadsBackTheSameReplay)
{
    Replay written = sampleReplay(500);
    std::string text = replayText(written);
    // The first 38 characters are the version and checksum lines (16 + 22 characters), which every
    // written replay shares with header. Its program and assets lines differ from this sample's.
    EXPECT_EQ(text.rfind(std::string(header).substr(0, 38), 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("\n1 9e3779b97f4a7c15 +SPACE\n"), std::string::npos);
    // The line for frame 4 must be there, since it carries the R release from frame 3.
    EXPECT_NE(text.find("\n4 " ), std::string::npos);
    EXPECT_NE(text.find(" -R\n"), std::string::npos);
    Replay read;
    std::string error;
    ASSERT_TRUE(parseReplay(text, &read, &error)) << error;
    EXPECT_EQ(read.program, written.program);
    EXPECT_EQ(read.assets, written.assets);
    EXPECT_EQ(read.checksums, written.checksums);
    ASSERT_EQ(read.changes.size(), written.changes.size());
    for (std::size_t i = 0; i < read.changes.size(); ++i) {
        EXPECT_EQ(read.changes[i].frame, written.changes[i].frame);
        EXPECT_EQ(read.changes[i].code, written.changes[i].code);
        EXPECT_EQ(read.changes[i].down, written.changes[i].down);
    }
}

// Five minutes at the demo's pace is 18,000 frames; 10,000 stay well under a megabyte.
TEST(ReplayFile, TenThousandFramesStayWellUnderAMegabyte)
{
    std::size_t bytes = replayText(sampleReplay(10000)).size();
    // 10,000 frames must produce fewer than 300,000 bytes of text. RecordProperty puts the exact
    // size in the test's report.
    EXPECT_LT(bytes, 300000u);
    RecordProperty("bytes", static_cast<int>(bytes));
}

TEST(ReplayFile, AcceptsKeyNamesInAnyCaseAndWindowsLineEnds)
{
    // The second line ends in \r\n, and the key names come in lower and mixed case.
    std::string text = std::string(header) + "frames 2\n1 0000000000000001 +space +Numpad0\r\n2 0000000000000002 -SPACE\n";
    Replay read;
    std::string error;
    ASSERT_TRUE(parseReplay(text, &read, &error)) << error;
    ASSERT_EQ(read.changes.size(), 3u);
    // The second change on frame 1, +Numpad0, must read back as code 0x52.
    EXPECT_EQ(read.changes[1].code, 0x52);
    EXPECT_FALSE(read.changes[2].down);
}

// One refusal case: the text to parse, the line number the error must start with, and a fragment
// the error must contain.
struct MalformedReplay {
    const char* name;
    std::string text;
    int line;            // the line the message must name
    const char* reason;  // a piece of the message
};

// Makes gtest print only the case's name when a case fails, not the raw text it holds.
static void PrintTo(const MalformedReplay& malformed, std::ostream* out) { *out << malformed.name; }

static std::string withFrames(const std::string& count, const std::string& frames)
{
    return std::string(header) + "frames " + count + "\n" + frames;
}

static const MalformedReplay malformedReplays[] = {
    {"Empty", "", 1, "cut short"},
    {"OtherFile", "P3\n640 480\n", 1, "not a replay"},
    {"UnknownVersion", "vortan-replay 2\n", 1, "version"},
    {"UnknownChecksum", "vortan-replay 1\nchecksum md5\n", 2, "unknown checksum md5"},
    {"MissingProgram", "vortan-replay 1\nchecksum xxh3-64-bgr0\nassets 00000000000000ff\n", 3, "'program"},
    {"AssetsNotHex", "vortan-replay 1\nchecksum xxh3-64-bgr0\nprogram 1\nassets 00000000000000fg\n", 4, "digest"},
    {"MissingCount", std::string(header) + "1 0000000000000001\n", 5, "'frames"},
    {"CountZero", withFrames("0", ""), 5, "frame count"},
    {"CountTooLarge", withFrames("9223372036854775808", "1 0000000000000001\n"), 5, "frame count"},
    {"CountSigned", withFrames("+1", "1 0000000000000001\n"), 5, "frame count"},
    {"CountLeadingZero", withFrames("01", "1 0000000000000001\n"), 5, "frame count"},
    {"FrameOutOfOrder", withFrames("3", "1 0000000000000001\n3 0000000000000003\n2 0000000000000002\n"), 7, "frame 3 where frame 2"},
    {"FrameRepeated", withFrames("2", "1 0000000000000001\n1 0000000000000001\n"), 7, "frame 1 where frame 2"},
    {"FrameBeyondLimit", withFrames("1", "9223372036854775808 0000000000000001\n"), 6, "2^63-1"},
    {"FrameNotANumber", withFrames("1", "one 0000000000000001\n"), 6, "expected 'FRAME CHECKSUM'"},
    {"ChecksumNotHex", withFrames("1", "1 000000000000000x\n"), 6, "checksum"},
    {"ChecksumUpperCase", withFrames("1", "1 000000000000000A\n"), 6, "checksum"},
    {"ChecksumShort", withFrames("1", "1 000000000000001\n"), 6, "checksum"},
    {"ChecksumMissing", withFrames("1", "1\n"), 6, "expected 'FRAME CHECKSUM'"},
    {"UnknownKey", withFrames("1", "1 0000000000000001 +BANANA\n"), 6, "unknown key BANANA"},
    {"KeyWithoutSign", withFrames("1", "1 0000000000000001 SPACE\n"), 6, "+KEY or -KEY"},
    {"KeyDownTwice", withFrames("2", "1 0000000000000001 +R\n2 0000000000000002 +R\n"), 7, "already down"},
    {"KeyUpNotDown", withFrames("1", "1 0000000000000001 -UP\n"), 6, "not down"},
    {"DoubleSpace", withFrames("1", "1 0000000000000001  +UP\n"), 6, "+KEY or -KEY"},
    {"TrailingSpace", withFrames("1", "1 0000000000000001 \n"), 6, "+KEY or -KEY"},
    {"TruncatedLine", withFrames("2", "1 0000000000000001\n2 00000000"), 7, "cut short"},
    {"TruncatedFrames", withFrames("3", "1 0000000000000001\n2 0000000000000002\n"), 8, "after 2 of 3 frames"},
    {"ExtraLine", withFrames("1", "1 0000000000000001\n\n"), 7, "more lines"},
    {"BinaryJunk", withFrames("1", std::string("1 0000000000000001\n", 19).insert(5, 1, '\0')), 6, "printable"},
    {"HighBytes", "vortan-replay 1\n\xff\xfe\n", 2, "printable"},
    {"LongLine", withFrames("1", "1 0000000000000001" + std::string(5000, ' ') + "\n"), 6, "longer than"},
};

struct ReplayRefusal : testing::TestWithParam<MalformedReplay> {};

TEST_P(ReplayRefusal, NamesTheLineAndLeavesTheReplayAsItWas)
{
    const MalformedReplay& malformed = GetParam();
    Replay replay;
    // The output is filled beforehand, so the test can show that a refused parse changes none of
    // it.
    replay.program = "kept";
    replay.checksums = {42};
    std::string error;
    ASSERT_FALSE(parseReplay(malformed.text, &replay, &error));
    // The message must start with "line N: ", rfind at position 0 being a prefix test.
    EXPECT_EQ(error.rfind("line " + std::to_string(malformed.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(malformed.reason), std::string::npos) << error;
    EXPECT_EQ(replay.program, "kept");
    EXPECT_EQ(replay.checksums, std::vector<std::uint64_t>{42});
}

// Each instance is named after its case, so a failure names the malformed kind.
INSTANTIATE_TEST_SUITE_P(Malformed, ReplayRefusal, testing::ValuesIn(malformedReplays),
                         [](const testing::TestParamInfo<MalformedReplay>& info) { return std::string(info.param.name); });

TEST(ReplayFile, OnlyRegularFilesOfReasonableSizeAreRead)
{
    ScratchFolder scratch;
    std::string fifo = scratch.path + "/fifo.vrp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string huge = scratch.path + "/huge.vrp";
    std::ofstream(huge) << header;
    // resize_file extends the file to one byte past replayFileLimit without writing that data.
    std::filesystem::resize_file(huge, replayFileLimit + 1);
    Replay replay;
    std::string error;
    // A FIFO, a directory, a character device and a missing path must each be refused as not a
    // regular file. A FIFO opened for reading could otherwise block.
    for (const std::string& path : {fifo, scratch.path, std::string("/dev/zero"), scratch.path + "/none.vrp"}) {
        EXPECT_FALSE(readReplayFile(path, &replay, &error)) << path;
        EXPECT_NE(error.find("regular file"), std::string::npos) << error;
    }
    EXPECT_FALSE(readReplayFile(huge, &replay, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(ReplayFile, WrittenFileReadsBackAndAFailedWriteKeepsTheOldOne)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/run.vrp";
    std::string error;
    // Twenty frames are written to disk and must read back with the same checksums.
    ASSERT_TRUE(writeReplayFile(path, sampleReplay(20), &error)) << error;
    Replay read;
    ASSERT_TRUE(readReplayFile(path, &read, &error)) << error;
    EXPECT_EQ(read.checksums, sampleReplay(20).checksums);
    // scratch.path is a folder, so this write must fail.
    EXPECT_FALSE(writeReplayFile(scratch.path, sampleReplay(20), &error));  // a folder is never replaced
    // After the failed write, run.vrp still holds exactly the text of the first write.
    EXPECT_EQ(contentsOf(path), replayText(sampleReplay(20)));
}

// The checksum is XXH3-64 of blue, green, red, 0 for each pixel, whatever the fourth byte
// holds and however long the rows' pitch is.
TEST(PictureChecksum, IsTheHashOfTheColourBytesInTheirOrder)
{
    const int width = 5, height = 3;
    std::vector<unsigned char> bytes;
    // padded has 8 words per row for a 5-pixel width, so a pitch of 32 bytes. Its gaps are filled
    // with 0xDEADBEEF, so any read of the padding would change the hash.
    std::vector<std::uint32_t> tight, padded(static_cast<std::size_t>(8 * height), 0xDEADBEEFu);
    for (int i = 0; i < width * height; ++i) {
        auto red = static_cast<unsigned char>(i * 7), green = static_cast<unsigned char>(i * 13 + 1), blue = static_cast<unsigned char>(i * 29 + 2);
        bytes.insert(bytes.end(), {blue, green, red, 0});
        // The top byte varies with i * 37, and the padded copy flips it once more. Both must hash
        // as 0, since the fourth byte is left out of the definition.
        std::uint32_t word = static_cast<std::uint32_t>(i * 37) << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
        tight.push_back(word);
        // Pixel i goes to row i / 5 and column i % 5 of the padded buffer; for example, i = 7
        // lands at word 1 * 8 + 2 = 10.
        padded[static_cast<std::size_t>(i / width * 8 + i % width)] = word ^ 0xFF000000u;
    }
    BackBuffer tightPicture{tight.data(), width, height, width * 4, false};
    BackBuffer paddedPicture{padded.data(), width, height, 8 * 4, false};
    std::uint64_t expected = bytesChecksum(bytes.data(), bytes.size());
    EXPECT_EQ(pictureChecksum(tightPicture), expected);
    EXPECT_EQ(pictureChecksum(paddedPicture), expected);
    // Flipping one green bit of pixel 7 must change the hash.
    tight[7] ^= 0x00000100u;
    EXPECT_NE(pictureChecksum(tightPicture), expected);
}

// A fixed value: the definition must not drift, or every recorded replay would fail.
TEST(PictureChecksum, OfABlackPictureIsFixed)
{
    // Each word has 0xFF in its fourth byte, which the definition drops, so only zero colour bytes
    // reach the hash.
    std::vector<std::uint32_t> black(640 * 480, 0xFF000000u);
    BackBuffer picture{black.data(), 640, 480, 640 * 4, false};
    EXPECT_EQ(pictureChecksum(picture), 0x2c37e03878e0c5d2u);  // XXH3-64 of 1,228,800 zero bytes
}
