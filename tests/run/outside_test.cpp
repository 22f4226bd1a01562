// What comes from outside a headless run: signals that end it, and an output that takes nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "probe_run.h"

namespace fs = std::filesystem;

// SIGINT, SIGTERM and SIGHUP (a closed terminal) end the loop as a close of the window does:
// the report and the check of the saved frames still come, and the status is theirs.
TEST_F(ProgramTest, InterruptsEndAHeadlessRunAsACloseDoes)
{
    const struct {
        int signal;
        const char* savedFrame;
        int status;
    } cases[] = {
        {SIGINT, "1:first.png", 0},
        {SIGTERM, "1:first.png", 0},
        {SIGHUP, "1:first.png", 0},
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

static long long lastFrameIn(const std::string& out);

// A signal that the program was started with ignored stays ignored: a run under nohup outlives
// its terminal, and a script's background job is not ended by Ctrl-C meant for the script.
TEST_F(ProgramTest, SignalsStartedIgnoredStayIgnored)
{
    // A shell without job control starts its background jobs with SIGINT ignored; the job's
    // number is written to a file.
    const std::string probe = VORTAN_PROBE;
    const struct {
        const char* name;
        std::string script;
        int signal;
    } cases[] = {
        {"nohup", "exec nohup " + probe + " --headless", SIGHUP},
        {"background job", probe + " --headless & echo $! > pid; wait", SIGINT},
    };
    RunSettings everyFrame;
    everyFrame.folder = scratch.string();
    everyFrame.display = false;
    everyFrame.environment = {"VORTAN_PROBE_EVERY_FRAME=1"};
    for (const auto& test : cases) {
        StartedProgram shell;
        startProgram("/bin/sh", {"-c", test.script}, everyFrame, &shell);
        ASSERT_GT(shell.pid, 0);
        ASSERT_TRUE(waitForOutput(shell, "frame 2\n")) << test.name;
        pid_t program = shell.pid;
        if (test.signal == SIGINT) program = static_cast<pid_t>(std::atol(contentsOf((scratch / "pid").string()).c_str()));
        ASSERT_GT(program, 0) << test.name;
        kill(program, test.signal);
        long long before = lastFrameIn(contentsOf(shell.outputs.path + "/stdout.txt"));
        bool goesOn = waitForOutput(shell, "frame " + std::to_string(before + 50) + "\n");
        kill(program, SIGTERM);
        ProgramRun ended = finishProgram(&shell);
        EXPECT_TRUE(goesOn) << test.name << ": the run ended at " << strsignal(test.signal) << ": " << ended.errors;
        EXPECT_EQ(ended.status, 0) << test.name << ": " << ended.errors;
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

// The names in a folder that are not frames of the run: hidden temporary files.
static std::set<std::string> hiddenNamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string()[0] == '.') names.insert(entry.path().filename().string());
    }
    return names;
}

// The number of the last "frame N" line.
static long long lastFrameIn(const std::string& out)
{
    std::size_t at = out.rfind("frame ");
    return at == std::string::npos ? 0 : std::atoll(out.c_str() + at + 6);
}

// A signal in the middle of a long run of saved frames: a SIGTERM is acted on after the frame
// in hand, which is saved whole, and the rest are reported; a signal that kills leaves no
// temporary file behind, whenever it comes.
TEST_F(ProgramTest, SignalsDuringALongRunOfSavedFramesLeaveOnlyWholeFrames)
{
    const std::string most = "1-9223372036854775807:s/%019d.png";
    RunSettings everyFrame;
    everyFrame.environment = {"VORTAN_PROBE_EVERY_FRAME=1"};
    for (int signal : {SIGTERM, SIGQUIT, SIGKILL, SIGKILL, SIGKILL}) {
        fs::remove_all(scratch / "s");
        fs::create_directory(scratch / "s");
        StartedProgram probe;
        startProgram(VORTAN_PROBE, {"--headless", "--save-frames", most}, [&] {
            RunSettings settings = everyFrame;
            settings.folder = scratch.string();
            settings.display = false;
            return settings;
        }(), &probe);
        ASSERT_GT(probe.pid, 0);
        bool drawing = waitForOutput(probe, "frame 3\n");
        // Stopped, the program cannot draw on while its frames are counted.
        kill(probe.pid, SIGSTOP);
        int stopped = 0;
        waitpid(probe.pid, &stopped, WUNTRACED);
        long long framesBefore = lastFrameIn(contentsOf(probe.outputs.path + "/stdout.txt"));
        kill(probe.pid, signal);
        kill(probe.pid, SIGCONT);
        ProgramRun ended = finishProgram(&probe);
        ASSERT_TRUE(drawing) << "no third frame: " << ended.errors;
        EXPECT_EQ(hiddenNamesIn(scratch / "s"), std::set<std::string>{}) << strsignal(signal);
        if (signal != SIGTERM) continue;
        long long frames = lastFrameIn(ended.out);
        EXPECT_LE(frames, framesBefore + 1) << "frames drawn after the signal";
        EXPECT_EQ(ended.status, 1) << ended.errors;
        std::size_t saved = static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch / "s"), fs::directory_iterator()));
        EXPECT_EQ(saved, static_cast<std::size_t>(frames)) << "every frame drawn was saved";
        EXPECT_EQ(ended.errors, "vortan: " + std::to_string(9223372036854775807 - frames) + " of frames " + most.substr(0, most.find(':')) +
                                    " were not saved to " + (scratch / "s" / "%019d.png").string() + "\n");
    }
}

// The tests' own wait for a program has a deadline: one still running then is killed and the
// test that started it fails, naming it, rather than waiting for ctest's timeout. The sleep
// outlasts the deadline however busy the machine: a sleep never ends early.
TEST(ProgramDeadline, AProgramStillRunningAtItsDeadlineIsKilledAndFailsTheTest)
{
    RunSettings settings;
    settings.deadlineSeconds = 1;
    ProgramRun run;
    EXPECT_NONFATAL_FAILURE(run = runProgram("/bin/sleep", {"30"}, settings), "/bin/sleep did not end within 1 s: killed");
    EXPECT_EQ(run.status, -1);
}
