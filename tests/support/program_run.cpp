// Starting a program with fork and exec, in the straits asked for, and collecting what it wrote.
#include "program_run.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// environ is the test's own environment, the base of each child's.
extern char** environ;

// The name of an environment entry, with its '='.
static std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

// Added entries come first; an inherited one is kept only when no added entry shares its name and,
// unless settings.display holds, when it is not a display variable. Names keep their '=', so PATH=
// never matches PATHS=.
static std::vector<std::string> environmentFor(const RunSettings& settings)
{
    std::vector<std::string> entries = settings.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string name = nameOf(*entry);
        bool display = name == "DISPLAY=" || name == "WAYLAND_DISPLAY=" || name == "SDL_VIDEODRIVER=";
        bool replaced = false;
        for (const std::string& added : settings.environment) replaced |= nameOf(added) == name;
        if (!replaced && (settings.display || !display)) entries.push_back(*entry);
    }
    return entries;
}

// The pointers point into the strings, which must outlive them and stay unresized; the closing
// null ends the list as execve requires.
static std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Takes away root's ways around file permissions from the programs this process executes.
static bool confine()
{
    // Dropping from the bounding set takes the capabilities from what is executed later; a process
    // not running as root skips it.
    if (geteuid() != 0) return true;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
    }
    return true;
}

// The child's part between fork and exec: system calls only.
[[noreturn]] static void become(char** argv, char** envp, const char* output, const char* errors,
                                const RunSettings& settings)
{
    // Input comes from /dev/null so the program never waits for a terminal; the output files are
    // truncated; any failure here ends the child with 127, as a shell does.
    int in = open("/dev/null", O_RDONLY);
    int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (!settings.folder.empty() && chdir(settings.folder.c_str()) != 0) _exit(127);
    if (settings.fileSizeLimit >= 0) {
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit changes; the hard limit stays as read.
        limit.rlim_cur = static_cast<rlim_t>(settings.fileSizeLimit);
        // As a shell's ulimit -f leaves it: the signal ends the program unless it ignores it.
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    // cannotConfine, 125, keeps a failed confinement apart from the 127 of the other failures.
    if (settings.confined && !confine()) _exit(cannotConfine);
    // execve returns only when the program could not start.
    execve(argv[0], argv, envp);
    _exit(127);
}

void startProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const RunSettings& settings, StartedProgram* started)
{
    std::string outPath = started->outputs.path + "/stdout.txt", errorPath = started->outputs.path + "/stderr.txt";
    // Standard error always goes to the outputs folder; when settings.output names another file,
    // stdout.txt there is never written, and finishProgram and waitForOutput find it empty.
    std::string output = settings.output.empty() ? outPath : settings.output;
    std::vector<std::string> argvStrings = arguments;
    argvStrings.insert(argvStrings.begin(), program);
    std::vector<std::string> envStrings = environmentFor(settings);
    // These are built before fork, so the child only makes system calls, on its own copies of
    // them.
    std::vector<char*> argv = pointersTo(argvStrings), envp = pointersTo(envStrings);
    started->program = program;
    started->deadlineSeconds = settings.deadlineSeconds;
    // A failed fork leaves pid at -1, which finishProgram treats as unstarted.
    started->pid = fork();
    if (started->pid == 0) become(argv.data(), envp.data(), output.c_str(), errorPath.c_str(), settings);
}

bool waitForOutput(const StartedProgram& started, const std::string& text)
{
    // Polls every 10 ms until the text appears or the deadline passes.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(started.deadlineSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (contentsOf(started.outputs.path + "/stdout.txt").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits for the child's end until the deadline; false when it is still running then.
static bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int* status)
{
    // The pause doubles from 1 ms to a ceiling of 50: 1, 2, 4, 8, 16, 32, 50, so short runs end
    // quickly without busy polling.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        pid_t ended = waitpid(pid, status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return true;  // not our child: nothing to wait for
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

ProgramRun finishProgram(StartedProgram* started)
{
    ProgramRun result;
    int status = 0;
    if (started->pid > 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(started->deadlineSeconds);
        // Past the deadline the child is killed and then reaped, so no zombie stays.
        if (!waitUntil(started->pid, deadline, &status)) {
            kill(started->pid, SIGKILL);
            waitpid(started->pid, &status, 0);
            ADD_FAILURE() << started->program << " did not end within " << started->deadlineSeconds
                          << " s: killed (a run that never ends, such as one that never takes its signals)";
        } else if (WIFEXITED(status)) {
            // A program ended by a signal keeps the status -1.
            result.status = WEXITSTATUS(status);
        }
    }
    // pid is cleared so that the program is not waited for twice.
    started->pid = -1;
    // The files are read whatever the outcome, so a killed program's partial output is still
    // returned.
    result.out = contentsOf(started->outputs.path + "/stdout.txt");
    result.errors = contentsOf(started->outputs.path + "/stderr.txt");
    return result;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunSettings& settings)
{
    StartedProgram started;
    startProgram(program, arguments, settings, &started);
    return finishProgram(&started);
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vortan-test-XXXXXX").string();
    // mkdtemp replaces the X's in place and makes the folder; without one no run could write its
    // output, so failure aborts.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder cannot be
    // removed.
    std::filesystem::remove_all(path, ignored);
}

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
