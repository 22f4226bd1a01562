// Starting the probe in a scratch folder, with its settings applied between fork and exec.
#include "program_run.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// The test process's own environment; start copies each entry of it into the probe's, after the
// ones the settings add.
extern char** environ;

// Reads the whole file into a string; a file that cannot be opened, such as one the run never
// wrote, yields an empty string.
static std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ProgramTest::SetUp()
{
    // mkdtemp replaces the XXXXXX in place, so after the call the string holds the folder it
    // actually created.
    std::string pattern = (fs::temp_directory_path() / "vortan-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
}

void ProgramTest::TearDown()
{
    std::error_code ignored;
    // Tests may leave folders without owner permissions, which remove_all could not enter. Each
    // directory gets owner read, write and search as the iterator reaches it, before it descends
    // into it.
    fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(scratch, ignored)) {
        if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(scratch);
}

ProgramRun ProgramTest::run(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    RunSettings settings;
    settings.environment = std::move(environment);
    return run(std::move(arguments), settings);
}

ProgramRun ProgramTest::run(std::vector<std::string> arguments, const RunSettings& settings)
{
    // run is start followed at once by finish, so it blocks until the probe ends.
    return finish(start(std::move(arguments), settings));
}

// Takes away root's way around file permissions for the programs this process executes.
static bool confine()
{
    // Without root there is nothing to take away. Dropping the three capabilities from the
    // bounding set keeps the program executed next from holding them.
    if (geteuid() != 0) return true;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
    }
    return true;
}

// The child's part: only system calls between fork and exec.
[[noreturn]] static void becomeProbe(char** argv, char** envp, const char* folder, const char* output,
                                     const char* errors, const RunSettings& settings)
{
    // Standard input comes from /dev/null, so the probe never waits on the test's terminal.
    int in = open("/dev/null", O_RDONLY);
    int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any failed redirection or chdir ends the child with 127, which finish reports as the run's
    // status.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder) != 0) {
        _exit(127);
    }
    if (settings.fileSizeLimit >= 0) {
        struct rlimit limit;
        // Only the soft limit changes; the hard limit stays as getrlimit read it. With SIGXFSZ
        // ignored, a write past the limit fails with an error instead of killing the probe.
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(settings.fileSizeLimit);
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    // Confinement comes after the files are opened and right before execve, and its failure exits
    // with cannotConfine so a test can tell it from 127.
    if (settings.confined && !confine()) _exit(cannotConfine);
    execve(argv[0], argv, envp);
    _exit(127);
}

pid_t ProgramTest::start(std::vector<std::string> arguments, const RunSettings& settings)
{
    arguments.insert(arguments.begin(), VORTAN_PROBE);
    std::vector<char*> argv;
    // The pointers point into the strings of arguments and environment, which stay alive in the
    // child until execve.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The entries from the settings come first and the inherited ones follow, less the three
    // display variables.
    std::vector<std::string> environment = settings.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool display = std::strncmp(*entry, "DISPLAY=", 8) == 0 || std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) == 0 ||
                       std::strncmp(*entry, "SDL_VIDEODRIVER=", 16) == 0;
        if (!display) environment.push_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string output = settings.output.empty() ? (scratch / "stdout.txt").string() : settings.output;
    std::string errors = (scratch / "stderr.txt").string();
    fs::remove(scratch / "stdout.txt");  // nothing of an earlier run may be taken for this one's
    fs::remove(errors);
    // A failed fork returns -1 unchanged, and finish then skips waitpid.
    pid_t child = fork();
    if (child == 0) becomeProbe(argv.data(), envp.data(), scratch.c_str(), output.c_str(), errors.c_str(), settings);
    return child;
}

ProgramRun ProgramTest::finish(pid_t child)
{
    ProgramRun result;
    int status = 0;
    // A probe killed by a signal leaves the status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = contentsOf(scratch / "stdout.txt");
    result.errors = contentsOf(scratch / "stderr.txt");
    return result;
}

bool ProgramTest::waitForOutput(const std::string& text)
{
    // Polls the whole standard output file every 10 milliseconds until the text appears or ten
    // seconds pass.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (contentsOf(scratch / "stdout.txt").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
