// Running a program of ours from a test: exit status, output and error output, scratch folders.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string out;
    std::string errors;
};

// How long a test waits for a program it started before it kills it and fails: far more than
// any run takes on a busy machine, so that only a program that never ends reaches it (a video
// export of a few hundred frames took 113 s alone under a load of 14 on two cores).
inline constexpr int programDeadlineSeconds = 600;

// How a program is started: where, with what added to the environment, with or without the
// display of the test's own environment, and in what straits.
struct RunSettings {
    std::string folder;                    // the working directory; empty: the test's own
    std::vector<std::string> environment;  // NAME=value entries added to (or replacing) the test's
    bool display = true;                   // false: DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER removed
    std::string output;                    // a file for standard output; empty: it is kept for the run
    long long fileSizeLimit = -1;          // the most bytes a written file may reach (ulimit -f, SIGXFSZ as by default)
    bool confined = false;                 // as root: bound by file permissions as anyone else is
    int deadlineSeconds = programDeadlineSeconds;  // the wait for its end (finishProgram)
};

// The status of a confined run whose confinement could not be set up.
inline constexpr int cannotConfine = 125;

// A folder of its own under the system's temporary folder, removed with the object.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A program started without waiting for it, and the folder that takes its output.
struct StartedProgram {
    pid_t pid = -1;  // -1 when it could not be started
    ScratchFolder outputs;
    std::string program;
    int deadlineSeconds = programDeadlineSeconds;
};

// Runs program with the arguments (argv[0] is the program), standard input from /dev/null,
// and waits for it.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunSettings& settings = {});
// Starts program as runProgram does, without waiting.
void startProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const RunSettings& settings, StartedProgram* started);
// Waits for the started program's standard output to hold the text, up to its deadline.
bool waitForOutput(const StartedProgram& started, const std::string& text);
// Waits for the started program's end and reads what it wrote. A program still running at its
// deadline is killed (status -1) and the test fails, saying so.
ProgramRun finishProgram(StartedProgram* started);

// The whole contents of a file; empty when it cannot be read.
std::string contentsOf(const std::string& path);
