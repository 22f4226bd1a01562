// --export from the outside with the probe: refusals before the first frame, signals, a full disk, progress.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "probe_run.h"

namespace fs = std::filesystem;

static std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The number of frames in a video as the system's decoder counts them; -1 when it cannot read it.
static long long decodedFrames(const fs::path& video)
{
    ProgramRun probe = runProgram("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                       "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
                                                       video.string()});
    return probe.status == 0 && !probe.out.empty() ? std::stoll(probe.out) : -1;
}

static std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

struct Export : ProgramTest {
    void SetUp() override
    {
        if (!fs::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe (ffmpeg) is needed to read the videos back";
        fs::create_directory(scratch / "out");
    }
};

// Every refusal comes before the first frame, with status 2 and the reason, and leaves what
// was there as it was.
TEST_F(Export, RefusalsComeBeforeTheFirstFrame)
{
    fs::path out = scratch / "out";
    std::ofstream(out / "kept.mkv") << "kept";
    fs::create_directory(out / "folder.mkv");
    ASSERT_EQ(mkfifo((out / "fifo.mp4").c_str(), 0644), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--export", "out/video.avi"}, "--export takes a file name ending in .mkv (lossless FFV1), .mp4 (H.264) or .webm (VP9)"},
        {{"--export", "out/.mkv"}, "bad value for --export: 'out/.mkv'"},
        {{"--export", "out/video.mkv", "--export-scale", "5"}, "bad value for --export-scale: '5'"},
        {{"--export", "out/video.mkv", "--export-scale", "0"}, "bad value for --export-scale: '0'"},
        {{"--export-scale", "2"}, "--export-scale needs --export"},
        {{"--export", "out/folder.mkv"}, "is not a regular file but a directory"},
        {{"--export", "out/fifo.mp4"}, "is not a regular file but a FIFO"},
        {{"--export", "out/missing/video.webm"}, "No such file or directory"},
        {{"--export", "out/" + std::string(300, 'v') + ".mkv"}, "File name too long"},
        {{"--export", "out/kept.mkv", "--save-frame", "2:out/../out/kept.mkv"}, "frame 2 and --export would both be written to"},
        {{"--record", "out/kept.mkv", "--export", "out/./kept.mkv"}, "--record and --export name one file"},
    };
    for (const auto& test : cases) {
        std::vector<std::string> arguments = {"--headless", "--frames", "3"};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        ProgramRun refused = run(arguments);
        EXPECT_EQ(refused.status, 2) << test.message << "\n" << refused.errors;
        EXPECT_NE(refused.errors.find(test.message), std::string::npos) << refused.errors;
        EXPECT_EQ(refused.out, "") << "no frame was drawn: " << test.message;
        EXPECT_EQ(namesIn(out), (std::set<std::string>{"kept.mkv", "folder.mkv", "fifo.mp4"})) << test.message;
        EXPECT_EQ(contentsOf((out / "kept.mkv").string()), "kept");
    }
}

// SIGINT, SIGTERM and SIGHUP end the run as a close does: the video is finished with the frames
// drawn so far, says so, and the status is the run's.
TEST_F(Export, ASignalFinishesTheVideoWithTheFramesSoFar)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        fs::path video = scratch / "out" / "cut.mkv";
        fs::remove(video);
        StartedProgram probe;
        start({"--headless", "--quiet", "--frames", "1000000", "--export", video.string()}, &probe);
        ASSERT_GT(probe.pid, 0);
        bool drawing = waitForOutput(probe, "frame 1\n");
        kill(probe.pid, signal);
        ProgramRun ended = finishProgram(&probe);
        ASSERT_TRUE(drawing) << ended.errors;
        EXPECT_EQ(ended.status, 0) << strsignal(signal) << ": " << ended.errors;
        std::string said = "of 1000000 frames: " + video.string() + " holds those ";
        std::size_t at = ended.errors.find(said);
        ASSERT_NE(at, std::string::npos) << ended.errors;
        long long held = std::stoll(ended.errors.substr(at + said.size()));
        EXPECT_GE(held, 1) << strsignal(signal);
        EXPECT_EQ(decodedFrames(video), held) << strsignal(signal);
        EXPECT_EQ(namesIn(scratch / "out"), std::set<std::string>{"cut.mkv"}) << "no temporary file is left";
    }
}

// A write that fails (a limit on file sizes stands for a full disk) ends the run with status 1
// and the system's reason, and leaves nothing behind; a file that was there is kept. The limit
// is well under each format's 200 frames of the probe's picture (VP9 makes about 19 KB of them).
TEST_F(Export, AFullDiskLeavesNothingBehind)
{
    for (const char* name : {"full.mkv", "full.mp4", "full.webm"}) {
        std::ofstream(scratch / "out" / "old.mkv") << "kept";
        RunSettings small;
        small.fileSizeLimit = 8000;
        ProgramRun full = runWith({"--headless", "--quiet", "--frames", "200", "--export", "out/" + std::string(name)}, small);
        EXPECT_EQ(full.status, 1) << name << ": " << full.errors;
        EXPECT_NE(full.errors.find("File too large"), std::string::npos) << name << ": " << full.errors;
        EXPECT_NE(full.errors.find("nothing was written"), std::string::npos) << full.errors;
        EXPECT_EQ(namesIn(scratch / "out"), std::set<std::string>{"old.mkv"}) << name;
    }
    RunSettings small;
    small.fileSizeLimit = 8000;
    ProgramRun kept = runWith({"--headless", "--quiet", "--frames", "200", "--export", "out/old.mkv"}, small);
    EXPECT_EQ(kept.status, 1) << kept.errors;
    EXPECT_EQ(contentsOf((scratch / "out" / "old.mkv").string()), "kept");
}

// Progress on standard error: one line redrawn in place on a terminal (a pseudo-terminal of
// script's), a plain line at each tenth elsewhere (for the flash report too), nothing with
// --quiet; the video is the same.
TEST_F(Export, ProgressIsDrawnInPlaceOnATerminalAndInTenthsElsewhere)
{
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script (util-linux) is needed for a pseudo-terminal";
    std::string video = (scratch / "out" / "p.mkv").string();
    std::string command = std::string(VORTAN_PROBE) + " --headless --frames 50 --export " + video + " >/dev/null";
    ProgramRun terminal = runProgram("/usr/bin/script", {"-qec", command, "/dev/null"});
    ASSERT_EQ(terminal.status, 0) << terminal.out << terminal.errors;
    EXPECT_NE(terminal.out.find("\rexport [####################] 50/50 frames 100%"), std::string::npos) << terminal.out;
    EXPECT_GE(count(terminal.out, "\rexport ["), 1u);
    EXPECT_EQ(count(terminal.out, "export ["), count(terminal.out, "\rexport ["))
        << "every line is drawn over the last: " << terminal.out;
    EXPECT_NE(terminal.out.find(" fps "), std::string::npos);
    EXPECT_NE(terminal.out.find(" left"), std::string::npos);
    EXPECT_EQ(decodedFrames(video), 50);

    ProgramRun plain = run({"--headless", "--frames", "50", "--export", video});
    ASSERT_EQ(plain.status, 0) << plain.errors;
    EXPECT_EQ(count(plain.errors, "\n"), 10u) << plain.errors;
    EXPECT_EQ(count(plain.errors, "\r"), 0u) << plain.errors;
    for (const char* tenth : {" 5/50 frames  10%", " 25/50 frames  50%", " 50/50 frames 100%"}) {
        EXPECT_NE(plain.errors.find(tenth), std::string::npos) << tenth << "\n" << plain.errors;
    }
    // The flash report's progress is the same.
    ProgramRun judged = run({"--flash-report", "--frames", "50"});
    EXPECT_EQ(count(judged.errors, "flash report ["), 10u) << judged.errors;
    EXPECT_NE(judged.errors.find("flash report [####################] 50/50 frames 100%"), std::string::npos) << judged.errors;
    ProgramRun quiet = run({"--headless", "--frames", "50", "--quiet", "--export", video});
    ASSERT_EQ(quiet.status, 0) << quiet.errors;
    EXPECT_EQ(quiet.errors, "");
    EXPECT_EQ(decodedFrames(video), 50);
}
