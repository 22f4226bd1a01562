// Running a program of ours from a test: exit status, output and error output, scratch folders.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string out;
    std::string errors;
};

// How a program is started: where, with what added to the environment, with or without the
// display of the test's own environment.
struct RunSettings {
    std::string folder;                    // the working directory; empty: the test's own
    std::vector<std::string> environment;  // NAME=value entries added to (or replacing) the test's
    bool display = true;                   // false: DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER removed
};

// Runs program with the arguments (argv[0] is the program), standard input from /dev/null,
// and waits for it.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunSettings& settings = {});

// A folder of its own under the system's temporary folder, removed with the object.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The whole contents of a file; empty when it cannot be read.
std::string contentsOf(const std::string& path);
