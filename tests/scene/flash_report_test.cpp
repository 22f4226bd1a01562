// The program's flash report on frames of known answer and on the demo, and the smoothed view
// that changes what is shown and nothing else.
#include <algorithm>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "program_run.h"

namespace fs = std::filesystem;

#ifndef VORTAN_FLASH_FRAMES
#define VORTAN_FLASH_FRAMES 600
#endif

static ProgramRun vortan(const std::vector<std::string>& arguments) { return runProgram(VORTAN_PROGRAM, arguments); }

static std::string lastLine(const std::string& text)
{
    std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

static std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The share (in percent) that the last line gives for a rule ("general" or "red").
static double shareOf(const std::string& line, const std::string& rule)
{
    std::size_t at = line.find(rule + " ");
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + rule.size() + 1));
}

struct Sequence {
    const char* what;
    std::uint32_t a;
    std::uint32_t b;
    int flashesPerSecond;
    bool square;  // only a 120x90 square flashes, on grey
    int scale;
    int status;
};

// Writes 90 frames of 200x150 (a second and a half at 60 a second) to folder/NN.png.
static void writeSequence(const Sequence& sequence, const fs::path& folder)
{
    std::vector<std::uint32_t> words(200 * 150);
    for (int frame = 0; frame < 90; ++frame) {
        std::uint32_t colour = (frame * 2 * sequence.flashesPerSecond / 60) % 2 == 0 ? sequence.a : sequence.b;
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                bool inside = !sequence.square || (x >= 40 && x < 160 && y >= 30 && y < 120);
                words[y * 200 + x] = inside ? colour : 0xFF808080u;
            }
        }
        std::string error;
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", frame + 1);
        ASSERT_TRUE(writePng((folder / name).c_str(), words.data(), 200, 150, 800, &error)) << error;
    }
}

TEST(FlashReport, FramesFromFilesOfKnownAnswer)
{
    const Sequence sequences[] = {
        {"black and white, 6 a second", 0xFF000000u, 0xFFFFFFFFu, 6, false, 1, 1},
        {"black and white, 2 a second", 0xFF000000u, 0xFFFFFFFFu, 2, false, 1, 0},
        {"a square 10 a second at 1x", 0xFF000000u, 0xFFFFFFFFu, 10, true, 1, 0},
        {"the same square at 4x", 0xFF000000u, 0xFFFFFFFFu, 10, true, 4, 1},
        {"red against a grey of its luminance", 0xFFFF0000u, 0xFF7F7F7Fu, 5, false, 1, 1},
        {"white against a grey of luminance 0.83", 0xFFFFFFFFu, 0xFFEBEBEBu, 10, false, 1, 0},
    };
    ScratchFolder scratch;
    for (const Sequence& sequence : sequences) {
        fs::path folder = fs::path(scratch.path) / std::to_string(&sequence - sequences);
        fs::create_directory(folder);
        writeSequence(sequence, folder);
        ProgramRun run = vortan({"--flash-report-files", "1-90:" + (folder / "%02d.png").string(), "--scale",
                                 std::to_string(sequence.scale)});
        EXPECT_EQ(run.status, sequence.status) << sequence.what << "\n" << run.out << run.errors;
        std::string last = lastLine(run.out);
        EXPECT_EQ(last.rfind(sequence.status == 0 ? "flash: pass: " : "flash: fail: ", 0), 0u) << sequence.what << ": " << last;
        if (sequence.a == 0xFFFF0000u) {
            EXPECT_EQ(shareOf(last, "general"), 0.0) << "the red rule alone: " << last;
            EXPECT_GT(shareOf(last, "red"), 25.0) << "the whole picture, 200x150 of a 341x256 field: " << last;
            EXPECT_EQ(shareOf(last, "red chromaticity"), shareOf(last, "red")) << "both forms of the red rule: " << last;
        }
    }
}

TEST(FlashReport, FilesThatCannotBeJudged)
{
    ScratchFolder scratch;
    fs::path folder(scratch.path);
    writeSequence({"", 0xFF000000u, 0xFFFFFFFFu, 6, false, 1, 1}, folder);
    std::string pattern = (folder / "%02d.png").string();
    // Quiet: the progress lines before it aside, the message is the whole of standard error.
    ProgramRun missing = vortan({"--flash-report-files", "1-91:" + pattern, "--quiet"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "vortan: cannot read frame 91 from " + (folder / "91.png").string() + ": No such file or directory\n");
    std::vector<std::uint32_t> small(10 * 10, 0xFF000000u);
    std::string error;
    ASSERT_TRUE(writePng((folder / "03.png").c_str(), small.data(), 10, 10, 40, &error)) << error;
    ProgramRun sizes = vortan({"--flash-report-files", "1-5:" + pattern});
    EXPECT_EQ(sizes.status, 2);
    EXPECT_NE(sizes.errors.find("frame 3"), std::string::npos) << sizes.errors;
    ProgramRun other = vortan({"--flash-report-files", "1-2:" + pattern, "--frames", "3"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.errors.find("--frames does not go with --flash-report-files"), std::string::npos) << other.errors;
    ProgramRun noFrames = vortan({"--flash-report", "--data", VORTAN_ASSETS});
    EXPECT_EQ(noFrames.status, 2);
    EXPECT_NE(noFrames.errors.find("--flash-report needs --frames or --play"), std::string::npos) << noFrames.errors;
}

// A frame that is not a regular file is refused at once (a FIFO would wait for a writer), a
// picture larger than a screen before its pixels take memory, a damaged one with what is wrong:
// one line each, naming the file once, even when its name holds a newline.
TEST(FlashReport, FramesFromOutsideAreRefusedWithTheirFault)
{
    ScratchFolder scratch;
    fs::path folder = fs::path(scratch.path) / "new\nline";
    fs::create_directory(folder);
    writeSequence({"", 0xFF000000u, 0xFFFFFFFFu, 6, false, 1, 1}, folder);
    const std::string shownFolder = scratch.path + "/new\\nline";
    fs::remove(folder / "02.png");
    ASSERT_EQ(mkfifo((folder / "02.png").c_str(), 0644), 0);
    fs::create_directory(folder / "92.png");
    std::vector<std::uint32_t> wide(8193, 0xFF000000u);
    std::string error;
    ASSERT_TRUE(writePng((folder / "93.png").c_str(), wide.data(), 8193, 1, 8193 * 4, &error)) << error;
    std::string damaged = contents(folder / "01.png");
    damaged[damaged.size() - 20] ^= 0x01;  // in the last chunk of the picture's data
    std::ofstream(folder / "94.png", std::ios::binary) << damaged;
    const struct {
        int frame;
        const char* reason;
    } cases[] = {
        {2, "not a regular file but a FIFO"},
        {92, "not a regular file but a directory"},
        {93, "a picture of 8193x1 pixels: frames of at most 8192x8192 are read"},
        {94, "its picture's compressed data is damaged (IDAT stream error)"},
    };
    for (const auto& test : cases) {
        std::string range = std::to_string(test.frame) + "-" + std::to_string(test.frame) + ":";
        ProgramRun run = vortan({"--flash-report-files", range + (folder / "%02d.png").string()});
        EXPECT_EQ(run.status, 2) << test.frame;
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.png: ", test.frame);
        EXPECT_EQ(run.errors, "vortan: cannot read frame " + std::to_string(test.frame) + " from " + shownFolder + name + test.reason + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// The background flashes over nearly every field, and its saturated reds over most of one: the
// figures are the background's, whatever the status line's face draws.
TEST(FlashReport, TheDemoAsDrawnFailsAndItsReducedViewPasses)
{
    ProgramRun drawn = vortan({"--flash-report", "--data", VORTAN_ASSETS, "--frames", "180"});
    EXPECT_EQ(drawn.status, 1) << drawn.out << drawn.errors;
    std::string last = lastLine(drawn.out);
    EXPECT_GE(shareOf(last, "general"), 95.0) << last;
    EXPECT_GE(shareOf(last, "red"), 50.0) << last;
    EXPECT_GE(shareOf(last, "red chromaticity"), 50.0) << last;
    // A line for each rule, which names what it measures, over one-second windows.
    for (const char* rule : {"general flashes (relative luminance changing by 0.1 or more, the darker end below 0.8): worst window frames ",
                             "red flashes, red measure (max(0, R - G - B) x 320 on linear values changing by more than 20, one end "
                             "saturated red): worst window frames ",
                             "red flashes, chromaticity (more than 0.2 apart in CIE 1976 u'v', one end saturated red): worst window frames "}) {
        EXPECT_NE(drawn.out.find(rule), std::string::npos) << rule << "\n" << drawn.out;
    }
    EXPECT_NE(drawn.out.find(" of 180 windows over 25%\n"), std::string::npos) << drawn.out;

    const std::string frames = std::to_string(VORTAN_FLASH_FRAMES);
    const std::vector<std::vector<std::string>> views = {
        {"--scale", "2"},
        {"--hold", "SPACE@1-" + frames, "--hold", "R@1", "--hold", "R@" + std::to_string(VORTAN_FLASH_FRAMES / 2)},
    };
    for (const auto& options : views) {
        std::vector<std::string> arguments = {"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--frames", frames};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ProgramRun shown = vortan(arguments);
        EXPECT_EQ(shown.status, 0) << options[0] << "\n" << shown.out << shown.errors;
        EXPECT_NE(lastLine(shown.out).find("with reduced flashing"), std::string::npos) << shown.out;
    }
}

// The reduced view at a rate and a scale, plain for the first half of the run and melting for
// the second: it passes, and the report says at what it judged.
static void expectTheReducedViewPasses(int rate, int scale)
{
    int frames = std::max(2 * rate, VORTAN_FLASH_FRAMES);
    RunSettings settings;  // 2,000 frames at 1000 fps ran at 10 to 15 a second on a busy machine
    settings.deadlineSeconds = std::max(programDeadlineSeconds, frames / 4);
    ProgramRun shown = runProgram(VORTAN_PROGRAM, {"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--frames", std::to_string(frames),
                               "--fps", std::to_string(rate), "--scale", std::to_string(scale), "--hold",
                               "SPACE@" + std::to_string(frames / 2) + "-" + std::to_string(frames)}, settings);
    EXPECT_EQ(shown.status, 0) << rate << " fps, scale " << scale << "\n" << shown.out << shown.errors;
    EXPECT_NE(lastLine(shown.out).find(" at " + std::to_string(rate) + " fps, scale " + std::to_string(scale)), std::string::npos)
        << shown.out;
}

// The reduced view is as smooth in time at any rate: judged at each rate of a window, at the
// smallest and the largest scale (where a field is 43x32 picture pixels). The sanitizers look
// for faults of memory, not verdicts: under them, a rate below 60 and one above it.
TEST(FlashReport, TheReducedViewPassesAtEveryRateAndScale)
{
#ifdef VORTAN_FLASH_FEW_RATES
    const std::vector<int> rates = {30, 240};
#else
    const std::vector<int> rates = {30, 60, 120, 240, 1000};
#endif
    for (int rate : rates) {
        for (int scale : {1, 8}) expectTheReducedViewPasses(rate, scale);
    }
}

// And at every scale between, where a field covers other parts of the picture, at 60 frames a
// second (the rates are judged above, at the smallest and the largest scale); under the
// sanitizers, two scales that are not powers of two.
TEST(FlashReport, TheReducedViewPassesAtTheScalesBetween)
{
#ifdef VORTAN_FLASH_FEW_RATES
    for (int scale : {3, 5}) expectTheReducedViewPasses(60, scale);
#else
    for (int scale = 2; scale <= 7; ++scale) expectTheReducedViewPasses(60, scale);
#endif
}

// The names of the --bench report's lines ("background", "present", ...).
static std::vector<std::string> benchLines(const std::string& out)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        names.push_back(out.substr(at, out.find(' ', at) - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return names;
}

TEST(FlashReport, ReducedFlashingChangesNeitherSavedFramesNorReplaysNorTheBench)
{
    ScratchFolder scratch;
    std::string runs[2];
    for (int reduced = 0; reduced < 2; ++reduced) {
        fs::path folder = fs::path(scratch.path) / std::to_string(reduced);
        fs::create_directory(folder);
        std::vector<std::string> arguments = {"--headless", "--data", VORTAN_ASSETS, "--frames", "40", "--hold", "SPACE@10-40",
                                              "--hold", "R@20", "--save-frames", "1-40:" + (folder / "%02d.png").string(),
                                              "--record", (folder / "run.vrp").string(), "--bench"};
        if (reduced == 1) arguments.push_back("--reduce-flashing");
        ProgramRun run = vortan(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
        runs[reduced] = run.out;
    }
    for (int frame = 1; frame <= 40; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", frame);
        std::string plain = contents(fs::path(scratch.path) / "0" / name);
        ASSERT_FALSE(plain.empty()) << name;
        EXPECT_EQ(contents(fs::path(scratch.path) / "1" / name), plain) << name;
    }
    EXPECT_EQ(contents(fs::path(scratch.path) / "1" / "run.vrp"), contents(fs::path(scratch.path) / "0" / "run.vrp"));
    std::vector<std::string> plainBench = benchLines(runs[0]);
    plainBench.push_back("view");  // the view's own cost, and only that, is added
    EXPECT_EQ(benchLines(runs[1]), plainBench) << runs[1];
}

// A report cut short by a signal judged only some of the frames asked for: it never passes, says
// how many it judged of how many, and ends with status 1, whatever those frames showed.
TEST(FlashReport, AReportCutShortByASignalIsIncomplete)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchFolder scratch;
        std::string frame = scratch.path + "/20.png";
        StartedProgram started;
        startProgram(VORTAN_PROGRAM,
                     {"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--frames", "1000000", "--save-frame",
                      "20:" + frame},
                     {}, &started);
        ASSERT_GT(started.pid, 0);
        // The signal comes once frame 20 has been judged and written, however slow the build.
        for (int wait = 0; wait < 1200 && !fs::exists(frame); ++wait) usleep(50000);
        kill(started.pid, signal);
        ProgramRun run = finishProgram(&started);
        EXPECT_EQ(run.status, 1) << signal << "\n" << run.out << run.errors;
        std::string last = lastLine(run.out);
        EXPECT_EQ(last.rfind("flash: incomplete: ", 0), 0u) << signal << ": " << last;
        EXPECT_NE(last.find(" of 1000000 frames judged"), std::string::npos) << last;
        EXPECT_GE(std::atoll(last.c_str() + std::min<std::size_t>(19, last.size())), 20) << last;
        EXPECT_EQ(run.out.find("flash: pass"), std::string::npos) << run.out;
    }
}

// A run that fails for another reason fails whatever the flash report's verdict: a recording
// that cannot be written (a file-size limit) under a report that passes; a played replay whose
// frame 100 differs, which ends the run there and leaves the report incomplete.
TEST(FlashReport, ARunThatFailsOtherwiseFailsAReportThatPasses)
{
    ScratchFolder scratch;
    std::string recorded = scratch.path + "/run.vrp", spoilt = scratch.path + "/spoilt.vrp";
    RunSettings fullDisk;
    fullDisk.fileSizeLimit = 1000;  // 120 frames take about 3,000 bytes
    ProgramRun unwritten = runProgram(VORTAN_PROGRAM, {"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--frames",
                                                       "120", "--record", recorded}, fullDisk);
    EXPECT_EQ(lastLine(unwritten.out).rfind("flash: pass: ", 0), 0u) << unwritten.out;
    EXPECT_NE(unwritten.errors.find("the replay was not written to " + recorded), std::string::npos) << unwritten.errors;
    EXPECT_NE(unwritten.errors.find(": File too large\n"), std::string::npos)
        << unwritten.errors;
    EXPECT_EQ(unwritten.status, 1) << unwritten.out << unwritten.errors;

    ProgramRun record = vortan({"--headless", "--data", VORTAN_ASSETS, "--frames", "120", "--record", recorded});
    ASSERT_EQ(record.status, 0) << record.errors;
    std::string text = contents(recorded);
    std::size_t line = text.find("\n100 ");
    ASSERT_NE(line, std::string::npos);
    std::size_t digit = line + 5 + 4;
    text[digit] = text[digit] == '0' ? '1' : '0';
    std::ofstream(spoilt, std::ios::binary) << text;
    ProgramRun played = vortan({"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--play", spoilt});
    EXPECT_EQ(lastLine(played.out).rfind("flash: incomplete: 100 of 120 frames judged", 0), 0u) << played.out;
    EXPECT_NE(played.errors.find("replay: frame 100 differs"), std::string::npos) << played.errors;
    EXPECT_EQ(played.status, 1) << played.out << played.errors;
}

// A replay played from --start shows the frames from there to its end: the report judges those
// and is complete, not cut short by the frames passed unseen.
TEST(FlashReport, AReplayFromItsStartIsJudgedOverTheFramesShown)
{
    ScratchFolder scratch;
    std::string recorded = scratch.path + "/run.vrp";
    ProgramRun record = vortan({"--headless", "--data", VORTAN_ASSETS, "--frames", "120", "--record", recorded});
    ASSERT_EQ(record.status, 0) << record.errors;
    ProgramRun played = vortan({"--flash-report", "--reduce-flashing", "--data", VORTAN_ASSETS, "--play", recorded, "--start", "61"});
    EXPECT_EQ(lastLine(played.out).rfind("flash: pass: ", 0), 0u) << played.out;
    EXPECT_NE(lastLine(played.out).find("; 60 frames at 60 fps"), std::string::npos) << played.out;
    EXPECT_EQ(played.status, 0) << played.out << played.errors;
}
