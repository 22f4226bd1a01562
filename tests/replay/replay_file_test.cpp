// The replay reader and writer: the text round trip, every kind of malformed file refused at
// its line, files that are not regular, and the picture checksum's definition.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "replay/replay_checksum.h"
#include "replay/replay_file.h"
#include "program_run.h"

static const char header[] = "vortan-replay 1\nchecksum xxh3-64-bgr0\nprogram 1.0.0\nassets 00000000000000ff\n";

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
    EXPECT_EQ(text.rfind(std::string(header).substr(0, 38), 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("\n1 9e3779b97f4a7c15 +SPACE\n"), std::string::npos);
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
    EXPECT_LT(bytes, 300000u);
    RecordProperty("bytes", static_cast<int>(bytes));
}

// What a person editing a replay by hand may leave is read as meant: the same replay as the
// plain text (the program's name is kept whatever it says).
TEST(ReplayFile, AcceptsWhatAHandEditLeavesAsTheSameReplay)
{
    const std::string plain = std::string(header) + "frames 2\n1 0000000000000001 +SPACE +NUMPAD0\n2 0000000000000002 -SPACE\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"key names in any case", std::string(header) + "frames 2\n1 0000000000000001 +space +Numpad0\n2 0000000000000002 -SPACE\n"},
        {"Windows line ends", std::string(header) + "frames 2\r\n1 0000000000000001 +SPACE +NUMPAD0\r\n2 0000000000000002 -SPACE\r\n"},
        {"no line end after the last line", plain.substr(0, plain.size() - 1)},
        {"trailing spaces", std::string(header) + "frames 2 \n1 0000000000000001 +SPACE +NUMPAD0  \n2 0000000000000002 -SPACE \r\n"},
        {"fields apart by several spaces", std::string(header) + "frames 2\n1  0000000000000001   +SPACE  +NUMPAD0\n2 0000000000000002  -SPACE\n"},
    };
    Replay expected;
    std::string error;
    ASSERT_TRUE(parseReplay(plain, &expected, &error)) << error;
    ASSERT_EQ(expected.changes.size(), 3u);
    EXPECT_EQ(expected.changes[1].code, 0x52);
    EXPECT_FALSE(expected.changes[2].down);
    for (const auto& test : cases) {
        Replay read;
        ASSERT_TRUE(parseReplay(test.text, &read, &error)) << test.name << ": " << error;
        EXPECT_EQ(read.checksums, expected.checksums) << test.name;
        EXPECT_EQ(replayText(read), replayText(expected)) << test.name;
    }
    Replay named;
    std::string other = plain;
    ASSERT_TRUE(parseReplay(other.replace(other.find("1.0.0"), 5, "2.0 beta (test build)"), &named, &error)) << error;
    EXPECT_EQ(named.program, "2.0 beta (test build)");
}

// P and Pause are the loop's own keys: a recording that holds them (one made before they were
// left out) is read with them dropped, the demo's keys on the same lines kept; they are still
// read as keys, in pairs.
TEST(ReplayFile, ThePauseKeysAreReadAndDropped)
{
    const std::string text = std::string(header) + "frames 3\n1 0000000000000001 +P +SPACE\n"
                             "2 0000000000000002 -P +PAUSE\n3 0000000000000003 -PAUSE -SPACE +p\n";
    Replay read;
    std::string error;
    ASSERT_TRUE(parseReplay(text, &read, &error)) << error;
    ASSERT_EQ(read.changes.size(), 2u) << replayText(read);
    EXPECT_EQ(read.changes[0].code, keySpace);
    EXPECT_TRUE(read.changes[0].down);
    EXPECT_EQ(read.changes[1].frame, 3);
    EXPECT_FALSE(read.changes[1].down);
    EXPECT_EQ(replayText(read).find(" +P"), std::string::npos) << replayText(read);
    EXPECT_FALSE(parseReplay(std::string(header) + "frames 1\n1 0000000000000001 -PAUSE\n", &read, &error));
    EXPECT_NE(error.find("key PAUSE is not down"), std::string::npos) << error;
}

// Read a piece at a time, as from a file, a line may cross any number of pieces.
static std::int64_t readBytePieces(const void* context, std::uint64_t offset, char* buffer, std::size_t count)
{
    const auto* text = static_cast<const std::string*>(context);
    std::size_t piece = std::min<std::size_t>(count, offset % 3 + 1);
    if (offset >= text->size()) return 0;
    piece = std::min<std::size_t>(piece, text->size() - offset);
    text->copy(buffer, piece, offset);
    return static_cast<std::int64_t>(piece);
}

TEST(ReplayFile, ReadsTheSameInPiecesAsWhole)
{
    std::string text = replayText(sampleReplay(300)) + "301 0000000000000001\n";
    Replay whole, pieces;
    std::string wholeError, piecesError;
    EXPECT_FALSE(parseReplay(text, &whole, &wholeError));
    EXPECT_FALSE(readReplay(ReplaySource{&text, readBytePieces}, &pieces, &piecesError));
    EXPECT_EQ(piecesError, wholeError);
    EXPECT_EQ(wholeError, "line 306: more lines than the 300 frames of the count");
    text = replayText(sampleReplay(300));
    ASSERT_TRUE(readReplay(ReplaySource{&text, readBytePieces}, &pieces, &piecesError)) << piecesError;
    EXPECT_EQ(replayText(pieces), text);
}

// A source that fails after some bytes, as a disk might.
static std::int64_t readThenFail(const void* context, std::uint64_t offset, char* buffer, std::size_t count)
{
    const auto* text = static_cast<const std::string*>(context);
    if (offset >= 100) return -1;
    std::size_t taken = std::min<std::size_t>(count, 100 - offset);
    text->copy(buffer, taken, offset);
    return static_cast<std::int64_t>(taken);
}

TEST(ReplayFile, AReadThatFailsIsNotTakenForTheEnd)
{
    std::string text = replayText(sampleReplay(20));
    Replay replay;
    std::string error;
    EXPECT_FALSE(readReplay(ReplaySource{&text, readThenFail}, &replay, &error));
    EXPECT_NE(error.find("cannot be read on from here"), std::string::npos) << error;
}

struct MalformedReplay {
    const char* name;
    std::string text;
    int line;            // the line the message must name
    const char* reason;  // a piece of the message
};

static void PrintTo(const MalformedReplay& malformed, std::ostream* out) { *out << malformed.name; }

static std::string withFrames(const std::string& count, const std::string& frames)
{
    return std::string(header) + "frames " + count + "\n" + frames;
}

static const MalformedReplay malformedReplays[] = {
    {"Empty", "", 1, "the file is empty"},
    {"NulBytes", std::string(300, '\0'), 1, "not a replay file: it is not text (byte 1 is 0x00)"},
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
    {"KeyWithoutSign", withFrames("1", "1 0000000000000001 SPACE\n"), 6, "SPACE is not +KEY or -KEY"},
    {"EmptyKey", withFrames("1", "1 0000000000000001 + -UP\n"), 6, "an empty key: + with no key name after it"},
    {"KeyDownTwice", withFrames("2", "1 0000000000000001 +R\n2 0000000000000002 +R\n"), 7, "already down"},
    {"KeyUpNotDown", withFrames("1", "1 0000000000000001 -UP\n"), 6, "not down"},
    {"TruncatedLine", withFrames("2", "1 0000000000000001\n2 00000000"), 7,
     "the checksum is not 16 hexadecimal digits (the file's last line has no line end: the file may be cut short)"},
    {"TruncatedFrames", withFrames("3", "1 0000000000000001\n2 0000000000000002\n"), 8, "after 2 of 3 frames"},
    {"ExtraLine", withFrames("1", "1 0000000000000001\n\n"), 7, "more lines"},
    {"BinaryJunk", withFrames("1", std::string("1 0000000000000001\n", 19).insert(5, 1, '\0')), 6, "byte 6 is 0x00, which is not printable text"},
    {"HighBytes", "vortan-replay 1\n\xff\xfe\n", 2, "byte 1 is 0xff, which is not printable text"},
    {"CarriageReturnInside", withFrames("1", "1 00000000\r00000001\n"), 6, "byte 11 is 0x0d"},
    {"LongLine", withFrames("1", "1 0000000000000001" + std::string(5000, ' ') + "\n"), 6, "longer than 4096 bytes"},
    // The longest line is 4,096 bytes, its end not counted (trailing spaces are taken).
    {"LineOneByteTooLong", withFrames("2", "1 0000000000000001" + std::string(4096 - 18, ' ') + "\n2 " + std::string(4095, 'x') + "\n"), 7, "longer than 4096 bytes"},
};

struct ReplayRefusal : testing::TestWithParam<MalformedReplay> {};

TEST_P(ReplayRefusal, NamesTheLineAndLeavesTheReplayAsItWas)
{
    const MalformedReplay& malformed = GetParam();
    Replay replay;
    replay.program = "kept";
    replay.checksums = {42};
    std::string error;
    ASSERT_FALSE(parseReplay(malformed.text, &replay, &error));
    EXPECT_EQ(error.rfind("line " + std::to_string(malformed.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(malformed.reason), std::string::npos) << error;
    EXPECT_EQ(replay.program, "kept");
    EXPECT_EQ(replay.checksums, std::vector<std::uint64_t>{42});
}

INSTANTIATE_TEST_SUITE_P(Malformed, ReplayRefusal, testing::ValuesIn(malformedReplays),
                         [](const testing::TestParamInfo<MalformedReplay>& info) { return std::string(info.param.name); });

// Lines of exactly the longest length are read, with either line end, even as the last line.
TEST(ReplayFile, LinesOfTheLongestLengthAreRead)
{
    std::string longest = "1 0000000000000001" + std::string(4096 - 18, ' ');
    ASSERT_EQ(longest.size(), replayLineLimit);
    for (const char* end : {"\n", "\r\n", ""}) {
        Replay read;
        std::string error;
        EXPECT_TRUE(parseReplay(withFrames("1", longest + end), &read, &error)) << error;
        EXPECT_EQ(read.checksums, std::vector<std::uint64_t>{1});
    }
}

// A recording with CRLF line ends whose line before the CR is of the longest length, padded with
// spaces, and whose CR is at byte crAt: the lines before it are padded so that it falls there.
static std::string crlfReplayWithLongLineAt(std::size_t crAt, std::int64_t frames)
{
    std::string text = replayText(sampleReplay(frames)), crlf;
    std::size_t longStart = crAt - replayLineLimit;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end + 1;
        std::size_t next = crlf.size() + line.size() + 2;
        // The line before the long one takes up what a whole line would overshoot.
        if (crlf.size() < longStart && next + 30 > longStart) line.append(longStart - crlf.size() - line.size() - 2, ' ');
        if (crlf.size() == longStart) line.append(replayLineLimit - line.size(), ' ');
        crlf += line + "\r\n";
    }
    return crlf;
}

// The reader takes 64 KiB at a time: a line of the longest length whose CR ends one read (its LF
// in the next), or falls just before or after that edge, is read as any other, from memory and
// from a file.
TEST(ReplayFile, ALongestCrlfLineAcrossTheReadersBufferEdgeIsRead)
{
    ScratchFolder scratch;
    const std::size_t edge = std::size_t{64} << 10;
    for (std::size_t crAt : {edge - 2, edge - 1, edge}) {
        std::string text = crlfReplayWithLongLineAt(crAt, 3000);
        ASSERT_EQ(text.substr(crAt, 2), "\r\n") << crAt;
        ASSERT_EQ(text.rfind("\r\n", crAt - 1) + 2 + replayLineLimit, crAt) << "the line before the CR is of the longest length";
        Replay fromText, fromFile;
        std::string error;
        EXPECT_TRUE(parseReplay(text, &fromText, &error)) << "CR at " << crAt << ": " << error;
        EXPECT_EQ(fromText.checksums, sampleReplay(3000).checksums) << crAt;
        std::string path = scratch.path + "/crlf.vrp";
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_TRUE(readReplayFile(path, &fromFile, &error)) << "CR at " << crAt << ": " << error;
        EXPECT_TRUE(replayText(fromFile) == replayText(sampleReplay(3000))) << "CR at " << crAt << ": the file read differs";
    }
}

// A sparse file whose count is huge is read as far as its text goes: what is wrong is named at
// its line (the NUL bytes where the text ends), with no memory taken for frames never read.
TEST(ReplayFile, ASparseFileOfAHugeCountNamesItsNulBytes)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/sparse.vrp";
    std::string text = withFrames("9000000000000000000", "1 0000000000000001\n2 0000000000000002\n");
    std::ofstream(path, std::ios::binary) << text;
    std::filesystem::resize_file(path, std::uint64_t{1} << 40);  // a terabyte, apparently
    Replay replay;
    std::string error;
    EXPECT_FALSE(readReplayFile(path, &replay, &error));
    EXPECT_EQ(error, path + ": line 8: byte 1 is 0x00, which is not printable text");
}

// Whatever stops the file from being read is named with the system's reason.
TEST(ReplayFile, AFileThatCannotBeReadIsNamedWithTheReason)
{
    ScratchFolder scratch;
    std::string fifo = scratch.path + "/fifo.vrp", loop = scratch.path + "/loop.vrp", locked = scratch.path + "/locked.vrp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("loop.vrp", loop);
    std::ofstream(locked) << header;
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {scratch.path + "/none.vrp", "No such file or directory"},
        {fifo, "not a regular file but a FIFO"},
        {scratch.path, "not a regular file but a directory"},
        {"/dev/zero", "not a regular file but a character device"},
        {loop, "Too many levels of symbolic links"},
        {locked, "Permission denied"},
    };
    for (const auto& test : cases) {
        if (test.path == locked && geteuid() == 0) continue;  // root reads it all the same
        Replay replay;
        std::string error;
        EXPECT_FALSE(readReplayFile(test.path, &replay, &error)) << test.path;
        EXPECT_EQ(error, test.path + ": cannot be opened: " + test.reason);
    }
}

TEST(ReplayFile, WrittenFileReadsBackAndAFailedWriteKeepsTheOldOne)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/run.vrp";
    std::string error;
    ASSERT_TRUE(writeReplayFile(path, sampleReplay(20), &error)) << error;
    Replay read;
    ASSERT_TRUE(readReplayFile(path, &read, &error)) << error;
    EXPECT_EQ(read.checksums, sampleReplay(20).checksums);
    // The writer writes 4,096 frames at a time: more than two blocks, with keys that change on
    // each side of every block's edge, read back whole.
    Replay blocks = sampleReplay(8300);
    for (std::int64_t edge : {4096, 8192}) {
        for (std::int64_t frame = edge - 2; frame <= edge + 2; ++frame) blocks.changes.push_back({frame, 0x1E, (frame % 2 == 0) == (edge == 4096)});  // A
    }
    blocks.changes.push_back({8300, 0x1E, true});
    std::stable_sort(blocks.changes.begin(), blocks.changes.end(),
                     [](const ReplayKeyChange& a, const ReplayKeyChange& b) { return a.frame < b.frame; });
    std::string longer = scratch.path + "/longer.vrp";
    ASSERT_TRUE(writeReplayFile(longer, blocks, &error)) << error;
    ASSERT_TRUE(readReplayFile(longer, &read, &error)) << error;
    EXPECT_TRUE(replayText(read) == replayText(blocks)) << "the file read back differs from what was written";
    EXPECT_TRUE(contentsOf(longer) == replayText(blocks)) << "the file is not the replay's text";
    EXPECT_FALSE(writeReplayFile(scratch.path, sampleReplay(20), &error));  // a folder is never replaced
    EXPECT_EQ(contentsOf(path), replayText(sampleReplay(20)));
}

// The checksum is XXH3-64 of blue, green, red, 0 for each pixel, whatever the fourth byte
// holds and however long the rows' pitch is.
TEST(PictureChecksum, IsTheHashOfTheColourBytesInTheirOrder)
{
    const int width = 5, height = 3;
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> tight, padded(static_cast<std::size_t>(8 * height), 0xDEADBEEFu);
    for (int i = 0; i < width * height; ++i) {
        auto red = static_cast<unsigned char>(i * 7), green = static_cast<unsigned char>(i * 13 + 1), blue = static_cast<unsigned char>(i * 29 + 2);
        bytes.insert(bytes.end(), {blue, green, red, 0});
        std::uint32_t word = static_cast<std::uint32_t>(i * 37) << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
        tight.push_back(word);
        padded[static_cast<std::size_t>(i / width * 8 + i % width)] = word ^ 0xFF000000u;
    }
    BackBuffer tightPicture{tight.data(), width, height, width * 4, false};
    BackBuffer paddedPicture{padded.data(), width, height, 8 * 4, false};
    std::uint64_t expected = bytesChecksum(bytes.data(), bytes.size());
    EXPECT_EQ(pictureChecksum(tightPicture), expected);
    EXPECT_EQ(pictureChecksum(paddedPicture), expected);
    tight[7] ^= 0x00000100u;
    EXPECT_NE(pictureChecksum(tightPicture), expected);
}

// A fixed value: the definition must not drift, or every recorded replay would fail.
TEST(PictureChecksum, OfABlackPictureIsFixed)
{
    std::vector<std::uint32_t> black(640 * 480, 0xFF000000u);
    BackBuffer picture{black.data(), 640, 480, 640 * 4, false};
    EXPECT_EQ(pictureChecksum(picture), 0x2c37e03878e0c5d2u);  // XXH3-64 of 1,228,800 zero bytes
}
