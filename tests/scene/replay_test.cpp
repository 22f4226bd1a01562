// Replays from the outside: the recorded ones verify headless, a changed checksum or a moved key
// fails at its frame, bad files and other assets are refused before the first frame, and a
// recording survives every way a run ends.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"

namespace fs = std::filesystem;

static const std::string replays = VORTAN_REPLAYS;

// Runs the program headless over the demo's assets, playing file. The extra arguments go after
// --play, so a test can add --frames, --record or --save-frame. The settings pass through to
// runProgram, for example a working folder for relative names.
static ProgramRun play(const std::string& file, std::vector<std::string> more = {}, const RunSettings& settings = {})
{
    std::vector<std::string> arguments = {"--headless", "--data", VORTAN_ASSETS, "--play", file};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runProgram(VORTAN_PROGRAM, arguments, settings);
}

// Binary mode writes the text byte for byte. The temporary stream is closed at the end of the
// statement, so the file is complete before the next line starts a program on it.
static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The text with the line of the frame changed by edit.
static std::string editFrame(std::string text, long frame, std::string (*edit)(const std::string& line))
{
    // A frame's line starts with its number and a space straight after a newline. The leading
    // newline keeps "\n700 " from matching inside "1700 " or inside a checksum; it also means the
    // first line of the file is never found.
    std::string start = std::string("\n") + std::to_string(frame) + " ";
    std::size_t at = text.find(start);
    // A missing frame is recorded as a failure naming that frame, and the function goes on.
    EXPECT_NE(at, std::string::npos) << frame;
    // end is the newline closing the line, and the replaced length end - at - 1 leaves both
    // newlines in place. For example, in "\n5 abc\n" at is 0 and end is 6, so "5 abc" (5
    // characters from index 1) goes to edit.
    std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, edit(text.substr(at + 1, end - at - 1)));
}

// 8 is the length of "\nframes ". stol stops at the following newline, so "\nframes 1200\n" gives
// 1200.
static std::size_t countOf(const std::string& text) { return static_cast<std::size_t>(std::stol(text.substr(text.find("\nframes ") + 8))); }

// The parameter is a file name inside the replays folder.
struct RecordedReplay : testing::TestWithParam<std::string> {};

// A build under the sanitizers plays the first frames of each replay (all 20,000 of the long one
// take many minutes there); the optimised build plays them whole.
#ifdef VORTAN_REPLAY_FRAMES
static const std::size_t playedFrames = VORTAN_REPLAY_FRAMES;
#else
// 0 means no limit: each replay is played whole.
static const std::size_t playedFrames = 0;
#endif

TEST_P(RecordedReplay, VerifiesHeadless)
{
    std::string file = replays + "/" + GetParam();
    std::size_t count = countOf(contentsOf(file));
    // When the limit reaches the replay's length, the run omits --frames, and the shorter summary
    // without "of" is expected.
    if (playedFrames == 0 || playedFrames >= count) {
        ProgramRun run = play(file);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.out, std::string("replay: ") + std::to_string(count) + " frames, all equal\n");
        EXPECT_EQ(run.errors, "");
    } else {
        // With --frames N, the summary names both the played and the recorded count.
        ProgramRun run = play(file, {"--frames", std::to_string(playedFrames)});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.out, "replay: " + std::to_string(playedFrames) + " of " + std::to_string(count) + " frames, all equal\n");
        EXPECT_EQ(run.errors, "");
    }
}

// Each test is named after its file up to the first dot: "melt" and "long".
INSTANTIATE_TEST_SUITE_P(Replays, RecordedReplay, testing::Values("melt.vrp", "long.vrp"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param.substr(0, info.param.find('.')); });

// One edited line, or two when a key change moves by a frame: it is dropped from one line and
// added to another.
struct SpoiltReplay {
    const char* name;
    long differs;                                   // the frame that must be reported
    long line;                                      // the frame whose line is changed
    std::string (*edit)(const std::string&);        // the change
    long otherLine = 0;                             // and another, when not 0
    std::string (*otherEdit)(const std::string&) = nullptr;
};

// Toggles the character five past the first space, which is the fifth checksum digit. A '0'
// becomes '1' and anything else becomes '0', so the digit always changes and stays hexadecimal.
// For "600 0123456789abcdef", the first space is at 3, and index 8 turns '4' into '0'.
static std::string flipDigit(const std::string& line)
{
    std::string changed = line;
    std::size_t digit = changed.find(' ') + 5;
    changed[digit] = changed[digit] == '0' ? '1' : '0';
    return changed;
}
// Keeps the line up to its second space, the frame and its checksum, and drops any key changes
// after it. A line with no key changes has no second space and is kept whole.
static std::string withoutChange(const std::string& line) { return line.substr(0, line.find(' ', line.find(' ') + 1)); }
// A key going down is written after the checksum as +KEY, and a key going up as -KEY.
static std::string withSpaceDown(const std::string& line) { return line + " +SPACE"; }
static std::string withUpDown(const std::string& line) { return line + " +UP"; }
static std::string withUpUp(const std::string& line) { return line + " -UP"; }

// gtest prints a case by its name in failure messages.
static void PrintTo(const SpoiltReplay& spoilt, std::ostream* out) { *out << spoilt.name; }

// melt.vrp, recorded in a window with keys from xdotool: UP from 73 to 123, SPACE from 129 on.
static const SpoiltReplay spoiltReplays[] = {
    {"ChecksumOfFrame1", 1, 1, flipDigit},
    {"ChecksumOfFrame600", 600, 600, flipDigit},
    {"LastChecksum", 1200, 1200, flipDigit},
    {"SpaceLaterByAFrame", 129, 129, withoutChange, 130, withSpaceDown},
    {"SpaceEarlierByAFrame", 128, 129, withoutChange, 128, withSpaceDown},
    // The camera moves after the frame that reads the key is drawn: the next frame shows it.
    {"UpLaterByAFrame", 74, 73, withoutChange, 74, withUpDown},
    {"UpReleasedLaterByAFrame", 125, 124, withoutChange, 125, withUpUp},
};

// Each parameter is one entry of spoiltReplays, played from a scratch copy.
struct WrongFrame : testing::TestWithParam<SpoiltReplay> {};

TEST_P(WrongFrame, FailsAtExactlyThatFrame)
{
    const SpoiltReplay& spoilt = GetParam();
    ScratchFolder scratch;
    // The first edit is applied, then the second on its result when there is one.
    std::string text = editFrame(contentsOf(replays + "/melt.vrp"), spoilt.line, spoilt.edit);
    if (spoilt.otherEdit != nullptr) text = editFrame(text, spoilt.otherLine, spoilt.otherEdit);
    // The edited copy goes to the scratch folder; the recorded replay is never changed.
    writeFile(scratch.path + "/spoilt.vrp", text);
    ProgramRun run = play(scratch.path + "/spoilt.vrp");
    // Status 1 is a frame that differs, apart from status 2 for arguments or files refused before
    // the run.
    EXPECT_EQ(run.status, 1);
    // A second line names the versions when the replay is another version's.
    std::regex line(std::string("replay: frame ") + std::to_string(spoilt.differs) +
                    " differs: recorded [0-9a-f]{16}, drawn [0-9a-f]{16}\n(replay: it was recorded by vortan [^\n]+; this is vortan [^\n]+\n)?");
    // regex_match must cover all of standard error, so any further line fails the test.
    EXPECT_TRUE(std::regex_match(run.errors, line)) << run.errors;
    // Nothing goes to standard output: there is no "all equal" summary.
    EXPECT_EQ(run.out, "");
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Replays, WrongFrame, testing::ValuesIn(spoiltReplays),
                         [](const testing::TestParamInfo<SpoiltReplay>& info) { return std::string(info.param.name); });

// The program's version in the replay is taken whatever it is, and named when a frame differs.
TEST(Replay, AnotherVersionsReplayIsPlayedAndNamedWhenAFrameDiffers)
{
    ScratchFolder scratch;
    std::string text = contentsOf(replays + "/melt.vrp");
    // 9 is the length of "\nprogram "; the version is replaced up to the end of its line.
    std::size_t at = text.find("\nprogram ") + 9;
    text.replace(at, text.find('\n', at) - at, "0.9.9 (an older build)");
    writeFile(scratch.path + "/older.vrp", text);
    // The first 20 frames still verify, so another version in the file does not stop the play.
    ProgramRun equal = play(scratch.path + "/older.vrp", {"--frames", "20"});
    EXPECT_EQ(equal.status, 0) << equal.errors;
    EXPECT_EQ(equal.errors, "");
    // Frame 20's checksum is flipped. The run plays 30 frames so that it reaches frame 20, and the
    // second line must then name the version from the file.
    writeFile(scratch.path + "/spoilt.vrp", editFrame(text, 20, flipDigit));
    ProgramRun differs = play(scratch.path + "/spoilt.vrp", {"--frames", "30"});
    EXPECT_EQ(differs.status, 1);
    std::regex lines("replay: frame 20 differs: recorded [0-9a-f]{16}, drawn [0-9a-f]{16}\n"
                     "replay: it was recorded by vortan 0\\.9\\.9 \\(an older build\\); this is vortan [0-9][^ \n]*\n");
    EXPECT_TRUE(std::regex_match(differs.errors, lines)) << differs.errors;
}

TEST(Replay, MalformedFileIsRefusedBeforeTheFirstFrame)
{
    ScratchFolder scratch;
    std::string text = contentsOf(replays + "/melt.vrp");
    writeFile(scratch.path + "/bad.vrp", editFrame(text, 700, [](const std::string&) { return std::string("700 nothex"); }));
    // --record and --save-frame are given to show that a refused replay writes neither file.
    ProgramRun run = play(scratch.path + "/bad.vrp", {"--record", scratch.path + "/new.vrp", "--save-frame", "1:" + scratch.path + "/1.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "vortan: replay " + scratch.path + "/bad.vrp: line 705: the checksum is not 16 hexadecimal digits\n");
    EXPECT_FALSE(fs::exists(scratch.path + "/new.vrp"));
    EXPECT_FALSE(fs::exists(scratch.path + "/1.png"));
    // A folder given to --play is refused with status 2, and its message mentions a regular file.
    run = play(scratch.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("regular file"), std::string::npos) << run.errors;
}

TEST(Replay, MadeWithOtherAssetsSaysSoAndEndsWithStatus1)
{
    ScratchFolder scratch;
    fs::copy(VORTAN_ASSETS, scratch.path + "/assets", fs::copy_options::recursive);
    // Only the model changes: a comment line is appended to the copied asset.
    std::ofstream(scratch.path + "/assets/mesh/tank1.plg", std::ios::app) << "# another model\n";
    std::vector<std::string> arguments = {"--headless", "--data", scratch.path + "/assets", "--play", replays + "/melt.vrp"};
    ProgramRun run = runProgram(VORTAN_PROGRAM, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("made with other assets"), std::string::npos) << run.errors;
    // No "differs" line is printed: the other assets are reported on their own, not as a frame
    // that differs.
    EXPECT_EQ(run.errors.find("differs"), std::string::npos) << run.errors;
}

TEST(Replay, PlayWithHoldIsAUsageError)
{
    // --play and --hold together are a usage error with status 2.
    ProgramRun run = play(replays + "/melt.vrp", {"--hold", "SPACE@1-10"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("give one of --play and --hold"), std::string::npos) << run.errors;
}

// Played with --record, from a relative path in the working folder: the same file again.
TEST(Replay, PlayedAndRecordedGivesTheSameReplay)
{
    ScratchFolder scratch;
    fs::copy_file(replays + "/melt.vrp", scratch.path + "/melt.vrp");
    RunSettings here;
    here.folder = scratch.path;
    // Both names are relative and resolve in the scratch folder set as the working folder.
    ProgramRun run = play("melt.vrp", {"--record", "again.vrp"}, here);
    EXPECT_EQ(run.status, 0) << run.errors;
    // With EXPECT_TRUE, a failure reports the expression rather than both files' whole contents.
    EXPECT_TRUE(contentsOf(scratch.path + "/again.vrp") == contentsOf(replays + "/melt.vrp"));
}

TEST(Replay, FewerFramesThanRecordedVerifyThoseFrames)
{
    // The first 150 of melt.vrp's 1200 frames are checked, and the summary names both counts.
    ProgramRun run = play(replays + "/melt.vrp", {"--frames", "150"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, "replay: 150 of 1200 frames, all equal\n");
}

TEST(Replay, RecordingRefusesAFolderAndAFailedWriteKeepsTheOldFile)
{
    ScratchFolder scratch;
    // A folder given to --record is refused with status 2.
    std::vector<std::string> arguments = {"--headless", "--data", VORTAN_ASSETS, "--frames", "300", "--record", scratch.path};
    ProgramRun run = runProgram(VORTAN_PROGRAM, arguments);
    EXPECT_EQ(run.status, 2);
    std::string old = scratch.path + "/old.vrp";
    writeFile(old, "what was there\n");
    arguments.back() = old;
    RunSettings fullDisk;
    // Writes past the run's 2,000-byte file size limit fail, so the recording cannot be completed.
    fullDisk.fileSizeLimit = 2000;  // 300 frames take about 6,000 bytes
    run = runProgram(VORTAN_PROGRAM, arguments, fullDisk);
    // The failed write ends the run with status 1, after the frames, not 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("the replay was not written to " + old), std::string::npos) << run.errors;
    // The message ends with the system's own reason for the failed write.
    EXPECT_NE(run.errors.find(": File too large\n"), std::string::npos) << "the system's reason: " << run.errors;
    // The earlier file keeps its contents.
    EXPECT_EQ(contentsOf(old), "what was there\n");
    // old.vrp is the only entry: no partial or temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1);
}

// A run ended by SIGTERM or SIGINT writes its recording, which then plays.
TEST(Replay, SignalsEndARecordingThatThenPlays)
{
    // Each signal gets its own scratch folder and run.
    for (int signal : {SIGTERM, SIGINT}) {
        ScratchFolder scratch;
        std::string file = scratch.path + "/run.vrp";
        std::string firstFrame = scratch.path + "/30.png";
        // startProgram returns while the program runs, so the test can signal it.
        StartedProgram started;
        startProgram(VORTAN_PROGRAM,
                     {"--headless", "--data", VORTAN_ASSETS, "--hold", "SPACE@20-80", "--save-frame", "30:" + firstFrame, "--record", file},
                     {}, &started);
        // A positive pid means a child process was started.
        ASSERT_GT(started.pid, 0);
        // The signal comes once frame 30 has been presented (and written), however slow the build.
        for (int wait = 0; wait < programDeadlineSeconds * 20 && !fs::exists(firstFrame); ++wait) usleep(50000);
        kill(started.pid, signal);
        ProgramRun run = finishProgram(&started);
        // A run ended by either signal still exits with status 0.
        ASSERT_EQ(run.status, 0) << run.errors;
        // At least the 30 frames up to the saved picture are recorded.
        EXPECT_GE(countOf(contentsOf(file)), 30u);
        ProgramRun played = play(file);
        EXPECT_EQ(played.status, 0) << played.errors;
        // The expected count is read back from the file, since it depends on when the signal
        // arrived.
        EXPECT_EQ(played.out, std::string("replay: ") + std::to_string(countOf(contentsOf(file))) + " frames, all equal\n");
    }
}

// A replay longer than any file a reader could hold at once: melt.vrp's frames, then made-up
// ones up to 2.9 million frames (70 MB). It is read whole and its first frames play.
TEST(Replay, AReplayOfMillionsOfFramesPlaysItsFirstFrames)
{
    ScratchFolder scratch;
    std::string melt = contentsOf(replays + "/melt.vrp");
    // 2,900,000 frames of about 24 bytes each exceed 64 MiB.
    const long count = 2900000;
    // 13 is the length of "\nframes 1200\n". replace also changes melt itself, and text gets a
    // copy of the result.
    std::string text = melt.replace(melt.find("\nframes 1200\n"), 13, "\nframes " + std::to_string(count) + "\n");
    {
        std::ofstream file(scratch.path + "/long.vrp", std::ios::binary);
        file << text;
        char line[64];
        // Frames 1201 to count get made-up checksums, a product that wraps in 64 bits. Only the
        // first ten frames are played, so these checksums are never compared.
        for (long frame = 1201; frame <= count; ++frame) {
            // %016lx pads each checksum to the 16 hexadecimal digits a frame line needs.
            std::snprintf(line, sizeof line, "%ld %016lx\n", frame, static_cast<unsigned long>(frame) * 0x9E3779B97F4A7C15ul);
            file << line;
        }
    }
    // 64 << 20 is 64 MiB; the test only counts if the file is that large.
    ASSERT_GT(fs::file_size(scratch.path + "/long.vrp"), std::uintmax_t{64} << 20);
    ProgramRun run = play(scratch.path + "/long.vrp", {"--frames", "10"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, "replay: 10 of 2900000 frames, all equal\n");
    EXPECT_EQ(run.errors, "");
}

// --frames past the replay's end plays the replay and no more.
TEST(Replay, FramesPastTheEndStopAtTheLastRecordedFrame)
{
    // --frames 1300 asks for more than melt.vrp's 1200 frames, and --bench adds a timing line.
    ProgramRun run = play(replays + "/melt.vrp", {"--frames", "1300", "--bench"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // rfind at position 0 checks that the output starts with the bench line, which counts 1200
    // frames, not 1300.
    EXPECT_EQ(run.out.rfind("frames 1200 seconds ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nreplay: 1200 frames, all equal\n"), std::string::npos) << run.out;
}

// One file read and written by one run, under any name, a folder that is not there, a name too
// long, a frame past the replay's end, a missing replay: refused before the first frame with
// status 2, and the replay played is as it was, with nothing beside it.
TEST(Replay, FilesTheRunCannotUseAreRefusedBeforeTheFirstFrame)
{
    ScratchFolder folder;
    // The expected messages name resolved paths, so the scratch folder is canonicalised first.
    std::string scratch = fs::canonical(folder.path).string();
    // 7.vrp is what the pattern %d.vrp makes for frame 7.
    for (const char* name : {"/p.vrp", "/7.vrp"}) fs::copy_file(replays + "/melt.vrp", scratch + name);
    // The link target is relative to the link's folder, so link.vrp resolves to p.vrp, and the
    // message names p.vrp.
    fs::create_symlink("p.vrp", scratch + "/link.vrp");
    // A hard link has no other name to resolve to, so its message names hard.vrp itself.
    fs::create_hard_link(scratch + "/p.vrp", scratch + "/hard.vrp");
    // A name of 300 characters is too long for the file system, and its message ends in "File name
    // too long".
    std::string longName(300, 'x');
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--frames", "10", "--record", "x.png", "--save-frame", "5:x.png"}, "frame 5 and --record would both be written to " + scratch + "/x.png"},
        {{"--play", "p.vrp", "--save-frame", "5:p.vrp"}, "frame 5 would be saved over " + scratch + "/p.vrp, which --play reads"},
        {{"--play", "p.vrp", "--save-frame", "5:link.vrp"}, "frame 5 would be saved over " + scratch + "/p.vrp, which --play reads"},
        {{"--play", "7.vrp", "--save-frames", "1-10:%d.vrp"}, "frame 7 would be saved over " + scratch + "/7.vrp, which --play reads"},
        {{"--play", "p.vrp", "--record", "./p.vrp"}, "--play and --record name one file, " + scratch + "/p.vrp, which --play reads"},
        {{"--play", "p.vrp", "--record", "link.vrp"}, "--play and --record name one file, " + scratch + "/p.vrp, which --play reads"},
        {{"--play", "p.vrp", "--record", "hard.vrp"}, "--play and --record name one file, " + scratch + "/hard.vrp, which --play reads"},
        {{"--frames", "3", "--record", "missing/run.vrp"},
         "--record " + scratch + "/missing/run.vrp: cannot make a new file in " + scratch + "/missing: No such file or directory"},
        {{"--frames", "3", "--save-frame", "2:missing/2.png"},
         "cannot save frame 2: cannot make a new file in " + scratch + "/missing: No such file or directory"},
        {{"--frames", "3", "--save-frames", "1-3:" + longName + "%d.png"},
         "cannot save frame 1: cannot look at " + scratch + "/" + longName + "1.png: File name too long"},
        {{"--play", "p.vrp", "--save-frame", "1201:late.png"},
         "frame 1201 would never be saved to late.png: the run ends after frame 1200 (the last frame of p.vrp)"},
        {{"--play", "p.vrp", "--frames", "1300", "--save-frames", "1-1300:f%d.png"},
         "frames 1201-1300 would never be saved to f%d.png: the run ends after frame 1200 (the last frame of p.vrp)"},
        {{"--play", "none.vrp"}, "replay none.vrp: cannot be opened: No such file or directory"},
    };
    // Relative names in every case resolve in the scratch folder.
    RunSettings here;
    here.folder = scratch;
    for (const auto& test : cases) {
        std::vector<std::string> arguments = {"--headless", "--data", VORTAN_ASSETS};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        std::set<std::string> before;
        // The names in the folder are listed before each run and compared after it, so a refused
        // run must leave nothing new.
        for (const auto& entry : fs::directory_iterator(scratch)) before.insert(entry.path().filename().string());
        ProgramRun run = runProgram(VORTAN_PROGRAM, arguments, here);
        // Every case is refused with status 2 and its exact one-line message.
        EXPECT_EQ(run.status, 2) << test.message;
        EXPECT_EQ(run.errors, "vortan: " + test.message + "\n");
        // An empty standard output means no frame was drawn.
        EXPECT_EQ(run.out, "") << "no frame was drawn: " << test.message;
        // Both replays that cases read must be unchanged byte for byte.
        EXPECT_TRUE(contentsOf(scratch + "/p.vrp") == contentsOf(replays + "/melt.vrp")) << test.message;
        EXPECT_TRUE(contentsOf(scratch + "/7.vrp") == contentsOf(replays + "/melt.vrp")) << test.message;
        std::set<std::string> after;
        for (const auto& entry : fs::directory_iterator(scratch)) after.insert(entry.path().filename().string());
        EXPECT_EQ(after, before) << test.message;
    }
    // --record given twice would write only one of them.
    ProgramRun twice = runProgram(VORTAN_PROGRAM, {"--headless", "--frames", "3", "--record", "a.vrp", "--record", "b.vrp"}, here);
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.errors.rfind("vortan: option --record is given twice", 0), 0u) << twice.errors;
    // Neither recording exists, so the refusal came before any file was made.
    EXPECT_FALSE(fs::exists(scratch + "/a.vrp") || fs::exists(scratch + "/b.vrp"));
}

// A folder that is not ours to write in is found before the run, not after it.
TEST(Replay, ARecordingIntoAFolderNotOursIsRefusedBeforeTheFirstFrame)
{
    ScratchFolder folder;
    std::string scratch = fs::canonical(folder.path).string();
    fs::create_directory(scratch + "/locked");
    // 0555 leaves the folder readable and searchable but not writable.
    fs::permissions(scratch + "/locked", fs::perms(0555));
    RunSettings confined;
    // The confined run cannot use root's way around file permissions.
    confined.confined = true;
    ProgramRun run = runProgram(VORTAN_PROGRAM, {"--headless", "--data", VORTAN_ASSETS, "--frames", "3", "--record", scratch + "/locked/run.vrp"}, confined);
    // The permissions are restored straight after the run, before any check can end the test.
    fs::permissions(scratch + "/locked", fs::perms(0755));
    // When the run cannot be confined, the test is skipped rather than failed.
    if (run.status == cannotConfine) GTEST_SKIP() << "cannot take root's way around file permissions";
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "vortan: --record " + scratch + "/locked/run.vrp: cannot make a new file in " + scratch +
                              "/locked: Permission denied\n");
    EXPECT_EQ(run.out, "");
}
