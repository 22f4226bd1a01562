// Starting a program with posix_spawn and collecting what it wrote.
#include "program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

// The name of an environment entry, with its '='.
static std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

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

static std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunSettings& settings)
{
    ScratchFolder outputs;
    const std::string outPath = outputs.path + "/stdout.txt", errorPath = outputs.path + "/stderr.txt";
    std::vector<std::string> argvStrings = arguments;
    argvStrings.insert(argvStrings.begin(), program);
    std::vector<std::string> envStrings = environmentFor(settings);
    std::vector<char*> argv = pointersTo(argvStrings), envp = pointersTo(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!settings.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, settings.folder.c_str());
    ProgramRun result;
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = contentsOf(outPath);
    result.errors = contentsOf(errorPath);
    return result;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vortan-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
