// What comes from outside a headless run: signals that end it, and an output that takes nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "probe_run.h"

namespace fs = std::filesystem;

// SIGINT and SIGTERM end the loop as a close of the window does: the report and the check of
// the saved frames still come, and the status is theirs.
TEST_F(ProgramTest, InterruptsEndAHeadlessRunAsACloseDoes)
{
    const struct {
        int signal;
        const char* savedFrame;
        int status;
    } cases[] = {
        {SIGINT, "1:first.png", 0},
        {SIGTERM, "1:first.png", 0},
        {SIGINT, "9000000000000000000:never.png", 1},
    };
    for (const auto& test : cases) {
        fs::remove(scratch / "first.png");
        StartedProgram probe;
        start({"--headless", "--bench", "--save-frame", test.savedFrame}, &probe);
        ASSERT_GT(probe.pid, 0);
        bool drawing = waitForOutput(probe, "frame 1\n");
        kill(probe.pid, test.signal);
        ProgramRun ended = finishProgram(&probe);
        ASSERT_TRUE(drawing) << "no first frame: " << ended.errors;
        EXPECT_EQ(ended.status, test.status) << strsignal(test.signal) << ": " << ended.errors;
        EXPECT_NE(ended.out.find("\nframes "), std::string::npos) << "the --bench report: " << ended.out;
        EXPECT_NE(ended.out.find("\npresent "), std::string::npos) << ended.out;
        if (test.status == 0) {
            EXPECT_TRUE(fs::exists(scratch / "first.png"));
            EXPECT_EQ(ended.errors, "");
        } else {
            EXPECT_NE(ended.errors.find("vortan: frame 9000000000000000000 was not saved to "), std::string::npos)
                << ended.errors;
        }
    }
}

// Standard output on a full disk: what could not be written is an error, not a success.
TEST_F(ProgramTest, AnOutputThatTakesNothingEndsWithOne)
{
    RunSettings full;
    full.output = "/dev/full";
    const std::vector<std::string> cases[] = {{"--help"}, {"--version"}, {"--headless", "--frames", "2", "--bench"}};
    for (const auto& arguments : cases) {
        ProgramRun failed = runWith(arguments, full);
        EXPECT_EQ(failed.status, 1) << arguments[0];
        EXPECT_NE(failed.errors.find("vortan: cannot write to standard output: "), std::string::npos)
            << arguments[0] << ": " << failed.errors;
        if (arguments[0] != "--headless") {  // the probe's own flushes after each frame hide the reason
            EXPECT_NE(failed.errors.find(": No space left on device\n"), std::string::npos) << failed.errors;
        }
    }
    ProgramRun quiet = runWith({"--headless", "--frames", "2", "--save-frame", "2:frame.png"}, full);
    EXPECT_EQ(quiet.status, 1) << "the probe prints its frames: " << quiet.errors;
}
