// Running the probe program from a test: how it is started, its exit status and its output.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // -1 when the program did not exit by itself
    std::string out;
    std::string errors;
};

// How the probe is started, besides its arguments.
struct RunSettings {
    std::vector<std::string> environment;  // entries added to the test's own, less any display
    std::string output;                    // standard output's file; the scratch folder's when empty
    long long fileSizeLimit = -1;          // the most bytes a written file may hold (SIGXFSZ ignored)
    bool confined = false;                 // as root: bound by file permissions as anyone else is
};

// The status of a confined run whose confinement could not be set up.
inline constexpr int cannotConfine = 125;

// A scratch folder for one test, removed afterwards, in which the probe runs.
struct ProgramTest : testing::Test {
    std::filesystem::path scratch;

    void SetUp() override;
    void TearDown() override;

    // Runs the probe in the scratch folder with no display and waits for its end.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {});
    ProgramRun run(std::vector<std::string> arguments, const RunSettings& settings);
    // Starts the probe as run does, without waiting; -1 when it could not be started.
    pid_t start(std::vector<std::string> arguments, const RunSettings& settings);
    // Waits for a started probe's end and reads what it wrote.
    ProgramRun finish(pid_t child);
    // Waits up to ten seconds for the started probe's standard output to hold the text.
    bool waitForOutput(const std::string& text);
};
