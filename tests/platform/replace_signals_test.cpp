// Signals wait while a new file of ours has a name beside its target, and come once it is renamed or gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/replace_file.h"

namespace fs = std::filesystem;

// The signal that this program's rename raises just before it renames; 0 for none.
static volatile sig_atomic_t signalAtRename = 0;

// Every rename of this test program: the moment when a kill would leave a named temporary file.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (signalAtRename != 0) raise(signalAtRename);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

static std::string contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The signals blocked now, as a set of numbers.
static std::set<int> blockedSignals()
{
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    std::set<int> blocked;
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&mask, number) == 1) blocked.insert(number);
    }
    return blocked;
}

struct ReplaceSignals : testing::Test {
    fs::path folder;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vortan-replace-signals-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::set<std::string> names()
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
        return found;
    }
};

// A signal that ends the program comes at the rename, the one moment when the new file has a
// name of its own: it waits until the rename is done, and the target is whole, with nothing
// beside it.
TEST_F(ReplaceSignals, ASignalAtTheRenameWaitsUntilTheFileIsWhole)
{
    for (int number : {SIGQUIT, SIGTERM, SIGHUP, SIGINT}) {
        const fs::path target = folder / "f.png";
        std::ofstream(target) << "old";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            signal(number, SIG_DFL);  // ends the process, whatever an earlier test caught it with
            signalAtRename = number;
            FileReplacement replacement;
            std::string error;
            bool written = beginReplacing(target.c_str(), &replacement, &error) && std::fputs("new", replacement.file) >= 0;
            bool replaced = finishReplacing(&replacement, written, &error);
            _exit(replaced ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << strsignal(number) << ": status " << status;
        EXPECT_EQ(contentsOf(target), "new") << strsignal(number);
        EXPECT_EQ(names(), std::set<std::string>{"f.png"}) << strsignal(number);
    }
}

// Every way a replacement ends leaves the signals as they were before it: written, abandoned,
// refused, and two at once.
TEST_F(ReplaceSignals, EveryEndingLetsTheSignalsGo)
{
    const std::set<int> before = blockedSignals();
    ASSERT_EQ(before.count(SIGTERM), 0u);
    std::string error;
    FileReplacement first, second;
    ASSERT_TRUE(beginReplacing((folder / "a.png").c_str(), &first, &error)) << error;
    ASSERT_TRUE(beginReplacing((folder / "b.png").c_str(), &second, &error)) << error;
    std::fputs("a", first.file);
    EXPECT_TRUE(finishReplacing(&first, true, &error)) << error;
    EXPECT_EQ(blockedSignals(), before) << "a nameless file holds nothing";
    std::fputs("b", second.file);
    EXPECT_FALSE(finishReplacing(&second, false, &error)) << "nothing was written";
    EXPECT_EQ(blockedSignals(), before) << "abandoned";
    fs::create_directory(folder / "c.png");
    EXPECT_FALSE(beginReplacing((folder / "c.png").c_str(), &first, &error));
    EXPECT_EQ(blockedSignals(), before) << "refused";
    EXPECT_EQ(contentsOf(folder / "a.png"), "a");
    EXPECT_EQ(names(), (std::set<std::string>{"a.png", "c.png"}));
}
