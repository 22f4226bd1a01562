// SIGINT, SIGTERM and SIGHUP: a close of the window for the loop, the end of the process under an error box.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"

// Only lock-free atomics and plain system calls are touched in the handler.
static std::atomic<int> pendingInterrupt{0};
static std::atomic<int> boxOwner{0};  // the process showing an error box; 0 while none is shown
static_assert(std::atomic<int>::is_always_lock_free);
static char boxLine[5200];            // the box's "caption: text" line, for standard error
static std::size_t boxLineLength = 0;
static char childrenPath[64];         // the children of the main thread, which shows boxes, in /proc

// SDL draws an error box in a child process of its own, which must not outlive us.
static void endBoxProcesses()
{
    int file = open(childrenPath, O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    char text[512];
    ssize_t length = read(file, text, sizeof text);
    close(file);
    long child = 0;
    for (ssize_t i = 0; i <= length; ++i) {
        if (i < length && text[i] >= '0' && text[i] <= '9' && child < 100000000) {
            child = child * 10 + (text[i] - '0');
            continue;
        }
        if (child > 0) kill(static_cast<pid_t>(child), SIGKILL);
        child = 0;
    }
}

static void onInterrupt(int)
{
    int saved = errno;
    int owner = boxOwner.load();
    if (owner != 0) {
        if (owner == getpid()) {  // not in the box's own process, which shares this handler
            ssize_t written = write(2, boxLine, boxLineLength);
            (void)written;
            endBoxProcesses();
        }
        _exit(1);
    }
    pendingInterrupt.store(1);
    errno = saved;
}

void sysCatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int ending : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, ending);
    action.sa_flags = SA_RESTART;
    for (int ending : {SIGINT, SIGTERM, SIGHUP}) sigaction(ending, &action, nullptr);
}

bool takeInterrupt() { return pendingInterrupt.exchange(0) != 0; }

bool interruptPending() { return pendingInterrupt.load() != 0; }

void boxOpening(const char* line)
{
    boxLineLength = std::strlen(line) < sizeof boxLine ? std::strlen(line) : sizeof boxLine;
    std::memcpy(boxLine, line, boxLineLength);
    int process = static_cast<int>(getpid());
    std::snprintf(childrenPath, sizeof childrenPath, "/proc/%d/task/%d/children", process, process);
    boxOwner.store(process);
}

void boxClosed() { boxOwner.store(0); }
