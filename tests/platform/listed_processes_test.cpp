// The error box's clean-up: every process of a /proc children list ends, however long the list.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "program_run.h"

// Children of this thread that wait for a signal; those still there at the end are ended and
// counted as survivors.
struct WaitingChildren {
    std::vector<pid_t> pids;

    explicit WaitingChildren(int count)
    {
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                for (;;) pause();
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    // Waits for each to end by SIGKILL, up to a minute (far past what a busy machine takes);
    // returns how many did not.
    int survivors()
    {
        int left = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (pid_t pid : pids) {
            int status = 0;
            pid_t ended = 0;
            while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (ended == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) continue;
            ++left;
            if (ended == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
        }
        pids.clear();
        return left;
    }
    ~WaitingChildren() { survivors(); }
};

TEST(ListedProcesses, AListLongerThanOneReadEndsEveryProcessInIt)
{
    std::string list = "/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(gettid()) + "/children";
    if (access(list.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << list << " here";
    WaitingChildren children(200);
    ASSERT_EQ(children.pids.size(), 200u);
    std::size_t length = contentsOf(list).size();
    ASSERT_GT(length, 512u) << "a list longer than the clean-up's buffer";
    killListedProcesses(list.c_str());
    EXPECT_EQ(children.survivors(), 0) << "of 200 children listed in " << length << " bytes";
}

// A number cut between two reads of the clean-up's 512-byte buffer, and one at the very end
// with nothing after it, are read whole.
TEST(ListedProcesses, NumbersAcrossAReadAndAtTheEndAreReadWhole)
{
    WaitingChildren children(3);
    ASSERT_EQ(children.pids.size(), 3u);
    ScratchFolder folder;
    std::string list = folder.path + "/children";
    std::string text = std::string(510, ' ') + std::to_string(children.pids[0]) + "\n" +
                       std::to_string(children.pids[1]) + " " + std::to_string(children.pids[2]);
    {
        std::FILE* file = std::fopen(list.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    killListedProcesses(list.c_str());
    EXPECT_EQ(children.survivors(), 0);
}
