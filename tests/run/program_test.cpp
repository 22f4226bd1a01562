// The program from the outside: command line, exit status, output, saved frames, held keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "probe_run.h"

namespace fs = std::filesystem;

TEST_F(ProgramTest, HelpAndVersionPrintAndEndWithZero)
{
    ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so comparing the result with 0 checks
    // that the help text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: vortan [options]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.errors, "");
    ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // VORTAN_VERSION is joined to the literals around it at compile time, so the whole line must
    // match exactly.
    EXPECT_EQ(version.out, "vortan " VORTAN_VERSION "\n");
}

TEST_F(ProgramTest, ABadCommandLinePrintsTheReasonAndTheUsageAndEndsWithTwo)
{
    // Each command line is malformed or self-contradictory (a zero, an unknown option or key, a
    // repeated option, a window option with --headless), so every case must be refused with status
    // 2 before anything runs.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "0"}, {"--unknown"}, {"--hold", "NOKEY@1"}, {"--frames", "2", "--frames", "3"},
        {"--fps", "0"}, {"--scale", "9"}, {"--save-frames", "1-2:f.png"}, {"--headless", "--scale", "2"},
        {"--headless", "--fullscreen"}, {"--fullscreen", "--scale", "2"}, {"--headless", "--frames", "2", "--save-frame", "3:f.png"}};
    for (const auto& arguments : cases) {
        ProgramRun bad = run(arguments);
        EXPECT_EQ(bad.status, 2) << arguments[0];
        EXPECT_EQ(bad.errors.rfind("vortan: ", 0), 0u) << bad.errors;
        EXPECT_NE(bad.errors.find("Usage: vortan"), std::string::npos);
        // An empty standard output shows that not even the first "frame N" line was printed.
        EXPECT_EQ(bad.out, "") << "nothing started";
    }
}

// A well-formed command line naming files the run cannot use: the reason, without the usage.
TEST_F(ProgramTest, FilesThatCannotBeUsedAreRefusedWithTheReasonAlone)
{
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--headless", "--data", "/nonexistent-folder"}, "cannot use data directory /nonexistent-folder: No such file or directory"},
        {{"--headless", "--frames", "2", "--save-frame", "1:none/f.png"},
         "cannot save frame 1: cannot make a new file in " + fs::canonical(scratch).string() + "/none: No such file or directory"},
        {{"--headless", "--play", "none.vrp"}, "replay none.vrp: cannot be opened: No such file or directory"},
    };
    for (const auto& test : cases) {
        ProgramRun bad = run(test.arguments);
        EXPECT_EQ(bad.status, 2) << test.message;
        // Exact equality checks that the reason is the whole of standard error, with no usage
        // after it, unlike a malformed command line.
        EXPECT_EQ(bad.errors, "vortan: " + test.message + "\n");
        EXPECT_EQ(bad.out, "") << "nothing started";
    }
}

TEST_F(ProgramTest, AnErrAtStartIsShownAndEndsWithOneBeforeAnyFrame)
{
    // The VORTAN_PROBE_FAIL entry makes the probe fail at start with this text; the status is 1,
    // not the 2 of a refused command line.
    ProgramRun failed = run({"--headless", "--frames", "3"}, {"VORTAN_PROBE_FAIL=Error Loading Bitmap: lsd-1.bmp"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.errors, "Unhandled Exception!: Error Loading Bitmap: lsd-1.bmp\n");
    EXPECT_EQ(failed.out, "");
}

TEST_F(ProgramTest, WithoutADisplayTheWindowBoxComesFirstThenTheStartUpBox)
{
    // Without --headless, and with no display in the test's settings, window creation fails; the
    // test checks the order of the three messages.
    ProgramRun failed = run({"--frames", "3"});
    EXPECT_EQ(failed.status, 1);
    std::size_t reason = failed.errors.find(
        "No display (neither DISPLAY nor WAYLAND_DISPLAY is set); --headless runs without one.\n");
    std::size_t window = failed.errors.find("Error !: Couldnt create window!.\n");
    ASSERT_NE(reason, std::string::npos) << failed.errors;
    // If the window box were absent, npos would be the largest value and this check would pass
    // anyway; the ASSERT below catches that case.
    EXPECT_LT(reason, window);
    std::size_t startUp = failed.errors.find(
        "Unhandled Exception!: Error Couldnt Initalize Direct3D !\n Make sure you have DirectX 9.0c installed on your "
        "system!\n And have a good enough video card to support this application!\n");
    ASSERT_NE(window, std::string::npos) << failed.errors;
    ASSERT_NE(startUp, std::string::npos) << failed.errors;
    EXPECT_LT(window, startUp);
}

TEST_F(ProgramTest, HeadlessRunsReportFramesAndPhasesAndHeldKeys)
{
    // SPACE is held over frames 2 to 3, so the key goes down at frame 2 and its release is
    // reported at frame 4, the first frame after the range.
    ProgramRun bench = run({"--headless", "--frames", "4", "--bench", "--hold", "SPACE@2-3"});
    EXPECT_EQ(bench.status, 0) << bench.errors;
    EXPECT_EQ(bench.errors, "");
    std::istringstream lines(bench.out);
    std::vector<std::string> expected = {"frame 1", "frame 2 key SPACE down", "frame 4 key SPACE up", "frames 4 seconds ",
                                         "background ", "text ", "pipeline ", "triangles ", "melt ", "present "};
    std::string line;
    // Each expected string is only the start of its line, because the bench report's timings
    // change from run to run.
    for (const std::string& start : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << "missing: " << start;
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(ProgramTest, SavedFramesGoWhereTheyWereNamedEvenWithAnotherDataFolder)
{
    fs::create_directory(scratch / "data");
    // The data folder is given relative to the scratch folder, and the saved frame must land in
    // the working folder rather than in the data folder.
    ProgramRun saved = run({"--headless", "--data", "data", "--frames", "2", "--save-frame", "2:frame.png"});
    EXPECT_TRUE(fs::exists(scratch / "frame.png"));
    EXPECT_FALSE(fs::exists(scratch / "data" / "frame.png"));
    EXPECT_EQ(saved.status, 0) << saved.errors;
}

// The face is built into the program: no font installed or configured on the machine changes the text.
TEST_F(ProgramTest, TheStatusLineNeedsNoInstalledFont)
{
    // An empty fontconfig configuration; each of the two runs adds a second entry that points font
    // lookup at a path that does not exist.
    std::ofstream(scratch / "no-fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    std::vector<std::vector<std::uint32_t>> pictures;
    for (const char* environment : {"FONTCONFIG_FILE=/nonexistent", "XDG_DATA_DIRS=/nonexistent"}) {
        std::string config = "FONTCONFIG_FILE=" + (scratch / "no-fonts.conf").string();
        ProgramRun run = this->run({"--headless", "--frames", "3", "--save-frame", "2:frame.png"}, {config, environment});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        std::vector<std::uint32_t> picture;
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(readPng((scratch / "frame.png").c_str(), &picture, &width, &height, &error)) << error;
        int red = 0;
        // Counts pixels in the top-left 100 by 14 area whose bits 16 to 23 are set; more than 100
        // of them shows that text was drawn there.
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 100; ++x) red += (picture[y * width + x] & 0xFF0000u) != 0;
        EXPECT_GT(red, 100) << "the status line is drawn";
        pictures.push_back(picture);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

// Each frame of a run of saved frames is the file that --save-frame writes for it, byte for byte.
TEST_F(ProgramTest, RunsOfSavedFramesAreTheFramesThatSaveFrameWrites)
{
    ProgramRun saved = run({"--headless", "--frames", "5", "--save-frames", "2-4:run/f-%02d.png", "--save-frame",
                            "2:two.png", "--save-frame", "4:four.png"});
    // The first run fails because run/ does not exist; status 2 and the missing two.png show it
    // was refused before any frame was saved.
    EXPECT_EQ(saved.status, 2) << "the run folder is missing";
    EXPECT_NE(saved.errors.find("/run: No such file or directory\n"), std::string::npos) << saved.errors;
    EXPECT_EQ(saved.out, "") << "refused before the first frame";
    EXPECT_FALSE(fs::exists(scratch / "two.png"));
    fs::create_directory(scratch / "run");
    saved = run({"--headless", "--frames", "5", "--save-frames", "2-4:run/f-%02d.png", "--save-frame", "2:two.png",
                 "--save-frame", "4:four.png"});
    EXPECT_EQ(saved.status, 0) << saved.errors;
    EXPECT_EQ(saved.errors, "");
    // The pattern f-%02d over frames 2-4 writes f-02 to f-04, so frames 1 and 5 have no file.
    for (const char* absent : {"run/f-01.png", "run/f-05.png"}) EXPECT_FALSE(fs::exists(scratch / absent)) << absent;
    ASSERT_TRUE(fs::exists(scratch / "run/f-03.png"));
    EXPECT_EQ(contentsOf(scratch / "run/f-02.png"), contentsOf(scratch / "two.png"));
    EXPECT_EQ(contentsOf(scratch / "run/f-04.png"), contentsOf(scratch / "four.png"));
    // Frames 2 and 4 differ, so the byte-for-byte matches above are not between identical
    // pictures.
    EXPECT_NE(contentsOf(scratch / "run/f-02.png"), contentsOf(scratch / "run/f-04.png"));
}

// Frames past --frames could never be saved: refused before the first, not reported at the end.
TEST_F(ProgramTest, ARunOfSavedFramesPastTheLastFrameIsRefusedBeforeTheFirst)
{
    // --frames 3 ends the run before frames 4 to 6, so that part of the range is named in the
    // refusal; no f2.png means frame 2 was never saved either.
    ProgramRun saved = run({"--headless", "--frames", "3", "--save-frames", "2-6:f%d.png"});
    EXPECT_EQ(saved.status, 2);
    EXPECT_EQ(saved.errors.rfind("vortan: frames 4-6 would never be saved to f%d.png: the run ends after frame 3 (--frames 3)\n", 0), 0u)
        << saved.errors;
    EXPECT_EQ(saved.out, "");
    EXPECT_FALSE(fs::exists(scratch / "f2.png"));
}

// A paced run draws the same frames, spaced out: 30 frames at 30 a second take at least 29/30
// of a second, from the first frame to the last. Only this lower bound is checked: a correct
// pacer always meets it, however busy the machine.
TEST_F(ProgramTest, APacedRunTakesItsFramesTimeAndDrawsTheSameFrames)
{
    auto before = std::chrono::steady_clock::now();
    ProgramRun paced = run({"--headless", "--fps", "30", "--frames", "30", "--save-frame", "30:paced.png"});
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(paced.status, 0) << paced.errors;
    // Frame 1 is shown at time 0 and frame 30 at 29 periods, 29/30 of a second later, so the whole
    // run takes at least that long.
    EXPECT_GE(seconds.count(), 29.0 / 30.0);
    ProgramRun unpaced = run({"--headless", "--frames", "30", "--save-frame", "30:unpaced.png"});
    EXPECT_EQ(unpaced.status, 0) << unpaced.errors;
    // Pacing changes only the timing, so the last frame must be the same PNG byte for byte.
    EXPECT_EQ(contentsOf(scratch / "paced.png"), contentsOf(scratch / "unpaced.png"));
}

// With --bench a paced run reports its schedule, a line a frame: each frame found due no
// earlier than its deadline and shown after that; every deadline on the grid of 1/30 s from
// the first frame or, for a frame found due a whole frame late (a busy machine), on a fresh
// grid from that frame; so no two frames are due less than a period apart.
TEST_F(ProgramTest, APacedRunReportsItsScheduleNeverEarlyAndOnItsGrid)
{
    // The schedule's times count 1,000,000,000 to a second, so one period at 30 a second is
    // 33,333,333 after integer division.
    const long long rate = 30, second = 1'000'000'000;
    ProgramRun paced = run({"--headless", "--fps", "30", "--frames", "30", "--bench"});
    ASSERT_EQ(paced.status, 0) << paced.errors;
    std::istringstream lines(paced.out);
    // anchor is the due time where the current grid starts and anchored is the frame count before
    // it, so frame f is due at anchor + (f - 1 - anchored) * second / rate; with 0 and 0, frame 4
    // is due at 99,999,999.
    long long count = 0, anchor = 0, anchored = 0, previous = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("pace ", 0) != 0) continue;
        long long frame = 0, due = 0, taken = 0, shown = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "pace %lld due %lld taken %lld shown %lld", &frame, &due, &taken, &shown), 4) << line;
        ASSERT_EQ(frame, ++count) << line;
        EXPECT_LE(due, taken) << line << ": found due before its deadline";
        EXPECT_LE(taken, shown) << line;
        if (frame == 1) {
            EXPECT_EQ(due, 0) << line;
        } else if (due != anchor + (frame - 1 - anchored) * second / rate) {
            EXPECT_EQ(due, taken) << line << ": off the grid, yet not a fresh start";
            EXPECT_GE(taken, anchor + (frame - anchored) * second / rate) << line << ": a fresh start less than a frame late";
            anchor = due;
            anchored = frame - 1;
        }
        if (frame > 1) {
            // Multiplying before dividing makes successive grid steps 33,333,333 or 33,333,334, so
            // a gap below second / rate marks a burst.
            EXPECT_GE(due - previous, second / rate) << line << ": a burst";
        }
        previous = due;
    }
    EXPECT_EQ(count, 30) << paced.out;
    ProgramRun unpaced = run({"--headless", "--frames", "3", "--bench"});
    // Without --fps, no "pace" lines are printed at all.
    EXPECT_EQ(unpaced.out.find("pace "), std::string::npos) << "an unpaced run has no schedule: " << unpaced.out;
}
