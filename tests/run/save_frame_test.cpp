// --save-frame from the outside: what is at a named path survives every refusal and failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "probe_run.h"

namespace fs = std::filesystem;

static std::string bytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

static std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct SaveFrame : ProgramTest {
    // A start refused with status 2 before any frame, for something at path that is not a
    // regular file; the thing is still there, the same one, and nothing was added beside it.
    void expectRefusedAtStart(const std::string& name, const std::string& kind)
    {
        fs::path path = scratch / "out" / name;
        struct stat before, after;
        ASSERT_EQ(stat(path.c_str(), &before), 0) << name;
        std::set<std::string> names = namesIn(scratch / "out");
        ProgramRun refused = run({"--headless", "--frames", "2", "--save-frame", "1:out/" + name});
        EXPECT_EQ(refused.status, 2) << name;
        EXPECT_NE(refused.errors.find("vortan: cannot save frame 1: " + path.string() + " is not a regular file but " + kind),
                  std::string::npos)
            << refused.errors;
        EXPECT_EQ(refused.out, "") << "no frame was drawn";
        ASSERT_EQ(stat(path.c_str(), &after), 0) << name << " is gone";
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_rdev, before.st_rdev) << name;
        EXPECT_EQ(namesIn(scratch / "out"), names) << name;
    }

    void SetUp() override { fs::create_directory(scratch / "out"); }
};

TEST_F(SaveFrame, AFifoOrADirectoryIsRefusedBeforeTheFirstFrame)
{
    ASSERT_EQ(mkfifo((scratch / "out" / "fifo.png").c_str(), 0644), 0);
    fs::create_directory(scratch / "out" / "folder.png");
    fs::create_symlink("fifo.png", scratch / "out" / "to-fifo.png");
    expectRefusedAtStart("fifo.png", "a FIFO");
    expectRefusedAtStart("folder.png", "a directory");
    expectRefusedAtStart("to-fifo.png", "a FIFO");
}

// A copy of /dev/full: as root, --save-frame 1:/dev/full used to delete the device itself.
TEST_F(SaveFrame, ADeviceIsRefusedBeforeTheFirstFrame)
{
    if (mknod((scratch / "out" / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a copy of /dev/full here (mknod: " << std::strerror(errno) << ")";
    }
    expectRefusedAtStart("full", "a character device");
}

TEST_F(SaveFrame, OneFileForTwoFramesIsAUsageError)
{
    std::ofstream(scratch / "out" / "frame.png") << "kept";
    fs::create_symlink("frame.png", scratch / "out" / "link.png");
    const std::vector<std::string> spellings[] = {
        {"1:out/frame.png", "2:out/frame.png"},
        {"1:out/frame.png", "2:out/../out/./frame.png"},
        {"1:out/frame.png", "2:" + (scratch / "out" / "frame.png").string()},
        {"1:out/link.png", "2:out/frame.png"},
    };
    for (const auto& pair : spellings) {
        ProgramRun refused = run({"--headless", "--frames", "3", "--save-frame", pair[0], "--save-frame", pair[1]});
        EXPECT_EQ(refused.status, 2) << pair[1];
        EXPECT_NE(refused.errors.find("vortan: frames 1 and "), std::string::npos) << refused.errors;
        EXPECT_NE(refused.errors.find(" would both be saved to "), std::string::npos) << refused.errors;
        EXPECT_EQ(refused.out, "") << "no frame was drawn";
        EXPECT_EQ(bytesOf(scratch / "out" / "frame.png"), "kept");
    }
    ProgramRun two = run({"--headless", "--frames", "3", "--save-frame", "1:out/one.png", "--save-frame", "2:out/two.png"});
    EXPECT_EQ(two.status, 0) << two.errors;
    EXPECT_EQ(namesIn(scratch / "out"), (std::set<std::string>{"frame.png", "link.png", "one.png", "two.png"}));
    // The same frame twice for one file, by any spelling, harms nothing.
    ProgramRun same = run({"--headless", "--frames", "3", "--save-frame", "1:out/frame.png", "--save-frame",
                           "1:out//frame.png", "--save-frame", "1:out/link.png", "--save-frames", "1-2:out/f%d.png",
                           "--save-frames", "2-3:out/f%d.png", "--save-frame", "2:out/f2.png"});
    EXPECT_EQ(same.status, 0) << same.errors;
    EXPECT_NE(bytesOf(scratch / "out" / "frame.png"), "kept");
    EXPECT_EQ(namesIn(scratch / "out"),
              (std::set<std::string>{"f1.png", "f2.png", "f3.png", "frame.png", "link.png", "one.png", "two.png"}));
}

// Runs of frames go through the same check as single frames, with each other and with them,
// before the first frame: whatever was there is left as it was.
TEST_F(SaveFrame, RunsAreCheckedWithTheSingleFramesBeforeTheFirstFrame)
{
    fs::path out = scratch / "out";
    for (const char* folder : {"1", "2", "3"}) fs::create_directory(out / folder);
    std::ofstream(out / "2.png") << "kept";
    fs::create_symlink("2.png", out / "link.png");
    fs::create_directory(out / "l");
    fs::create_symlink("2.png", out / "l" / "1.png");
    std::ofstream(out / "l" / "2.png") << "kept";
    // A per-frame folder whose frame 2 is a link to frame 1's file.
    for (const char* folder : {"d", "d/1", "d/2"}) fs::create_directory(out / folder);
    std::ofstream(out / "d" / "1" / "x.png") << "kept";
    fs::create_symlink("../1/x.png", out / "d" / "2" / "x.png");
    fs::create_directory(out / "far");
    fs::create_directory(out / "far" / "5000000000.png");
    ASSERT_EQ(mkfifo((out / "fifo-7.png").c_str(), 0644), 0);
    const std::string most = "9223372036854775807";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--save-frame", "1:out/2.png", "--save-frames", "1-3:out/%d.png"}, "frames 1 and 2 would both be saved to " + (out / "2.png").string()},
        {{"--save-frames", "10-12:out/%d.png", "--save-frames", "1-2:out/1%d.png"}, "frames 1 and 11 would both be saved to " + (out / "11.png").string()},
        {{"--save-frames", "1-3:out/%d/../x.png"}, "frames 1 and 2 would both be saved to " + (out / "x.png").string()},
        {{"--save-frames", "5-6:out/%d/../x.png"}, "frames 5 and 6 would both be saved to " + (out / "x.png").string()},
        {{"--save-frames", "1-3:out/l/%d.png"}, "frames 1 and 2 would both be saved to " + (out / "l" / "2.png").string()},
        {{"--save-frames", "1-2:out/d/%d/x.png"}, "frames 1 and 2 would both be saved to " + (out / "d" / "1" / "x.png").string()},
        {{"--save-frames", "1-3:out/%d.png", "--save-frame", "3:out/link.png"}, "frames 2 and 3 would both be saved to " + (out / "2.png").string()},
        {{"--save-frames", "1-3:out/%d"}, "cannot save frame 1: " + (out / "1").string() + " is not a regular file but a directory"},
        {{"--save-frames", "1-" + most + ":out/far/%d.png"}, "cannot save frame 5000000000: " + (out / "far" / "5000000000.png").string() + " is not a regular file but a directory"},
        {{"--save-frames", "1-" + most + ":out/fifo-%d.png"}, "cannot save frame 7: " + (out / "fifo-7.png").string() + " is not a regular file but a FIFO"},
        {{"--save-frames", "1-" + most + ":out/%d.png", "--save-frames", "1-" + most + ":out/%d0.png"}, "frames 1 and 10 would both be saved to " + (out / "10.png").string()},
        {{"--save-frames", "1-" + most + ":out/%d.png", "--save-frame", "77:out/78.png"}, "frames 77 and 78 would both be saved to " + (out / "78.png").string()},
    };
    for (const auto& test : cases) {
        // A run with no end short of the runs': every case is refused before the first frame.
        std::vector<std::string> arguments = {"--headless", "--frames", most};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        std::set<std::string> before = namesIn(out);
        ProgramRun refused = run(arguments);
        EXPECT_EQ(refused.status, 2) << test.message << refused.errors;
        EXPECT_EQ(refused.errors.find("vortan: " + test.message + "\n"), 0u) << refused.errors;
        EXPECT_EQ(refused.out, "") << "no frame was drawn: " << test.message;
        EXPECT_EQ(bytesOf(out / "2.png"), "kept");
        EXPECT_EQ(bytesOf(out / "l" / "2.png"), "kept");
        EXPECT_EQ(bytesOf(out / "d" / "1" / "x.png"), "kept");
        EXPECT_EQ(namesIn(out), before) << test.message;
    }
    // Two runs with no end that never share a name: the run goes on until a signal ends it.
    StartedProgram apart;
    startProgram(VORTAN_PROBE, {"--headless", "--save-frames", "1-" + most + ":out/%d.png", "--save-frames", "1-" + most + ":out/%05d.png"},
                 [&] {
                     RunSettings settings;
                     settings.folder = scratch.string();
                     settings.display = false;
                     settings.environment = {"VORTAN_PROBE_EVERY_FRAME=1"};
                     return settings;
                 }(),
                 &apart);
    ASSERT_GT(apart.pid, 0);
    bool drawing = waitForOutput(apart, "frame 3\n");
    kill(apart.pid, SIGTERM);
    ProgramRun ended = finishProgram(&apart);
    ASSERT_TRUE(drawing) << ended.errors;
    EXPECT_EQ(ended.status, 1) << "the runs go on past the last frame: " << ended.errors;
    EXPECT_NE(ended.errors.find(" of frames 1-" + most + " were not saved"), std::string::npos) << ended.errors;
    EXPECT_EQ(bytesOf(out / "2.png"), bytesOf(out / "00002.png")) << "frame 2 saved through both runs";
}

// "link/.." is the folder above the link's target, as the system has it, not the link's folder.
TEST_F(SaveFrame, ALinkFollowedByTwoDotsLeadsWhereTheSystemSays)
{
    fs::create_directories(scratch / "out" / "deep" / "inner");
    fs::create_directory_symlink("deep/inner", scratch / "out" / "link");
    ProgramRun saved = run({"--headless", "--frames", "1", "--save-frame", "1:out/link/../z.png"});
    EXPECT_EQ(saved.status, 0) << saved.errors;
    EXPECT_TRUE(fs::exists(scratch / "out" / "deep" / "z.png"));
    EXPECT_FALSE(fs::exists(scratch / "out" / "z.png"));
}

// A folder we may not write in is found before the first frame: status 2 with the system's
// reason, and the old file as it was.
TEST_F(SaveFrame, AFolderNotOursToWriteInIsRefusedBeforeTheFirstFrame)
{
    fs::path path = scratch / "out" / "frame.png";
    std::ofstream(path) << "kept";
    RunSettings confined;
    confined.confined = true;
    fs::permissions(scratch / "out", fs::perms(0555));
    ProgramRun refused = runWith({"--headless", "--frames", "2", "--save-frames", "1-2:out/frame%d.png", "--save-frame", "1:out/frame.png"}, confined);
    fs::permissions(scratch / "out", fs::perms(0755));
    if (refused.status == cannotConfine) GTEST_SKIP() << "cannot take root's way around file permissions";
    EXPECT_EQ(refused.status, 2) << refused.errors;
    EXPECT_EQ(refused.errors, "vortan: cannot save frame 1: cannot make a new file in " + fs::canonical(scratch).string() +
                                  "/out: Permission denied\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(bytesOf(path), "kept");
    EXPECT_EQ(namesIn(scratch / "out"), std::set<std::string>{"frame.png"});
}

// A folder we may no longer write in, a disk that fills up or one that cannot flush its cache:
// status 1 with the system's reason, and the old file keeps every byte with nothing left beside it.
TEST_F(SaveFrame, AFailedWriteLeavesTheOldFileByteForByte)
{
    const std::string old = "an earlier frame, which must survive\n" + std::string(2000, 'x');
    fs::path path = scratch / "out" / "frame.png";
    std::ofstream(path, std::ios::binary) << old;
    struct Case {
        const char* name;
        RunSettings settings;
        fs::perms folder;
        const char* reason;  // the system's
    };
    Case fullDisk{"full disk", {}, fs::perms(0755), "File too large"};
    fullDisk.settings.fileSizeLimit = 1000;  // a frame of the probe takes about 1,500 bytes
    Case failedFlush{"failed flush", {}, fs::perms(0755), "Input/output error"};
    failedFlush.settings.environment = {"VORTAN_PROBE_FAIL_FSYNC=1"};
    for (const Case& test : {fullDisk, failedFlush}) {
        fs::permissions(scratch / "out", test.folder);
        ProgramRun failed = runWith({"--headless", "--frames", "2", "--save-frame", "1:out/frame.png"}, test.settings);
        fs::permissions(scratch / "out", fs::perms(0755));
        if (failed.status == cannotConfine) GTEST_SKIP() << "cannot take root's way around file permissions";
        EXPECT_EQ(failed.status, 1) << test.name << ": " << failed.errors;
        EXPECT_NE(failed.errors.find("Couldnt write frame 1 to " + path.string() + ": "), std::string::npos)
            << test.name << ": " << failed.errors;
        EXPECT_NE(failed.errors.find(std::string(": ") + test.reason + "\n"), std::string::npos)
            << test.name << ": " << failed.errors;
        EXPECT_NE(failed.errors.find("vortan: frame 1 was not saved to " + path.string()), std::string::npos)
            << test.name << ": " << failed.errors;
        std::string now = bytesOf(path);
        EXPECT_TRUE(now == old) << test.name << ": the old file now has " << now.size() << " bytes";
        EXPECT_EQ(namesIn(scratch / "out"), std::set<std::string>{"frame.png"}) << test.name;
    }
}

// Hard links are names of one file: two frames saved to them clash, whether single frames or
// frames of runs, as a frame and --record do.
TEST_F(SaveFrame, FramesSavedToHardLinkedNamesClash)
{
    const fs::path out = scratch / "out";
    std::ofstream(out / "a.png") << "old";
    fs::create_hard_link(out / "a.png", out / "b.png");
    fs::create_hard_link(out / "a.png", out / "run2.png");
    std::ofstream(out / "c.png") << "old";
    fs::create_hard_link(out / "c.png", out / "pair1.png");
    fs::create_hard_link(out / "c.png", out / "pair2.png");
    const struct {
        std::vector<std::string> options;
        const char* frames;  // "frames 1 and 2", as the refusal names them
    } cases[] = {
        {{"--save-frame", "1:out/a.png", "--save-frame", "2:out/b.png"}, "frames 1 and 2"},
        {{"--save-frames", "1-2:out/pair%d.png"}, "frames 1 and 2"},
        {{"--save-frame", "1:out/b.png", "--save-frames", "2-3:out/run%d.png"}, "frames 1 and 2"},
    };
    for (const auto& test : cases) {
        std::vector<std::string> arguments = {"--headless", "--frames", "3"};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        ProgramRun refused = run(arguments);
        EXPECT_EQ(refused.status, 2) << test.options[1] << ": " << refused.errors;
        EXPECT_EQ(refused.errors.find(std::string("vortan: ") + test.frames + " would both be saved to "), 0u)
            << test.options[1] << ": " << refused.errors;
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(bytesOf(out / "a.png"), "old");
    EXPECT_EQ(bytesOf(out / "c.png"), "old");
}

// The same run given several times, under several spellings, is saved once: one failed write
// of each frame, one line of what was not saved.
TEST_F(SaveFrame, IdenticalRunsAreSavedOnce)
{
    RunSettings fullDisk;
    fullDisk.fileSizeLimit = 1000;  // a frame of the probe takes about 1,500 bytes
    ProgramRun failed = runWith({"--headless", "--frames", "2", "--save-frames", "1-2:out/frame%d.png", "--save-frames",
                                 "1-2:out/./frame%d.png", "--save-frames", "1-2:" + (scratch / "out" / "frame%d.png").string()},
                                fullDisk);
    EXPECT_EQ(failed.status, 1) << failed.errors;
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = failed.errors.find(text); at != std::string::npos; at = failed.errors.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("Couldnt write frame 1 to "), 1u) << failed.errors;
    EXPECT_EQ(count("Couldnt write frame 2 to "), 1u) << failed.errors;
    EXPECT_EQ(count("2 of frames 1-2 were not saved to "), 1u) << failed.errors;
}

// What stands in a frame's way is named: what a link leads to (a pipe for /dev/stdout into
// one), and the whole pattern that cannot be made absolute from a working folder now gone.
TEST_F(SaveFrame, RefusalsSayWhy)
{
    RunSettings here;
    here.folder = scratch.string();
    here.display = false;
    std::string probe = VORTAN_PROBE;
    ProgramRun piped = runProgram("/bin/sh", {"-c", probe + " --headless --frames 2 --save-frame 1:/dev/stdout | cat"}, here);
    EXPECT_EQ(piped.errors.find("vortan: cannot save frame 1: /dev/stdout is not a regular file but a FIFO (it leads to pipe:["),
              0u) << piped.errors;
    EXPECT_EQ(piped.out, "") << "no frame was drawn";

    fs::create_symlink("nowhere/frame.png", scratch / "out" / "dangling.png");
    ProgramRun dangling = run({"--headless", "--frames", "2", "--save-frame", "1:out/dangling.png"});
    EXPECT_EQ(dangling.status, 2) << dangling.errors;
    EXPECT_EQ(dangling.errors.find("vortan: cannot save frame 1: " + (scratch / "out" / "dangling.png").string() +
                                   " is a symbolic link to nowhere/frame.png, which leads to no file: No such file or directory\n"),
              0u) << dangling.errors;

    // A shell moves into a folder, removes it, then becomes the program.
    const std::string cases[][2] = {{"--save-frames=1-2:run/x%04d.png", "run/x%04d.png"}, {"--save-frame=1:x.png", "x.png"}};
    for (const auto& test : cases) {
        std::string script = "mkdir gone && cd gone && rmdir ../gone && exec " + probe + " --headless --frames 2 " + test[0];
        ProgramRun lost = runProgram("/bin/sh", {"-c", script}, here);
        EXPECT_EQ(lost.status, 2) << lost.errors;
        EXPECT_EQ(lost.errors.find("vortan: cannot resolve " + test[1] + ": No such file or directory\n"), 0u) << lost.errors;
    }
}
