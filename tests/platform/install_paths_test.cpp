// The installed program's paths: its own executable, and the data homes from the XDG variables.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/install_paths.h"

TEST(InstallPaths, TheExecutableIsThisTestProgram)
{
    // The path must be absolute and must name this very test binary.
    std::string executable = sysExecutablePath();
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(executable[0], '/');
    EXPECT_EQ(std::filesystem::path(executable).filename(), "platform_tests");
}

// Sets the variables of one case for the life of the object, and puts the old values back.
struct Variables {
    // Each entry pairs a name with its earlier value; nullopt marks a variable that was unset, so
    // the destructor unsets it again instead of setting it to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;

    explicit Variables(const std::vector<std::pair<const char*, const char*>>& values)
    {
        // A null value unsets the variable while an empty string sets it to empty, and the first
        // two cases differ in just that.
        for (auto [name, value] : values) {
            const char* old = getenv(name);
            saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            if (value != nullptr) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~Variables()
    {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
};

TEST(InstallPaths, DataHomesFollowTheXdgVariablesAndTheirDefaults)
{
    // A relative XDG_DATA_HOME is ignored for the HOME default, empty and relative entries in
    // XDG_DATA_DIRS are dropped, and without HOME and XDG_DATA_HOME no data home comes first at
    // all.
    const struct {
        const char* home;
        const char* dataHome;
        const char* dataDirs;
        std::vector<std::string> folders;
    } cases[] = {
        {"/home/u", nullptr, nullptr, {"/home/u/.local/share", "/usr/local/share/", "/usr/share/"}},
        {"/home/u", "", "", {"/home/u/.local/share", "/usr/local/share/", "/usr/share/"}},
        {"/home/u", "/data", "/a:/b", {"/data", "/a", "/b"}},
        {"/home/u", "relative", "/a::rel:/b:", {"/home/u/.local/share", "/a", "/b"}},
        {nullptr, nullptr, "/a", {"/a"}},
        {nullptr, "/data", nullptr, {"/data", "/usr/local/share/", "/usr/share/"}},
    };
    for (const auto& test : cases) {
        // The object lives for one iteration, so each case's variables are put back before the
        // next case sets its own.
        Variables set({{"HOME", test.home}, {"XDG_DATA_HOME", test.dataHome}, {"XDG_DATA_DIRS", test.dataDirs}});
        EXPECT_EQ(sysDataHomes(), test.folders) << (test.dataHome ? test.dataHome : "-") << " " << (test.dataDirs ? test.dataDirs : "-");
    }
}
