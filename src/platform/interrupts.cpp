// SIGINT, SIGTERM and SIGHUP: a close of the window for the loop, the end of the process under an error box; SIGXFSZ ignored.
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

// Ends the process of a number just read; -1 stands for a number too long to be a process's.
static void killListed(long process)
{
    if (process > 0) kill(static_cast<pid_t>(process), SIGKILL);
}

void killListedProcesses(const char* listPath)
{
    int file = open(listPath, O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    // Read piece by piece: a number cut at the end of one piece goes on in the next.
    char text[512];
    long process = 0;
    for (;;) {
        ssize_t length = read(file, text, sizeof text);
        if (length < 0 && errno == EINTR) continue;
        for (ssize_t i = 0; i < length; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                killListed(process);
                process = 0;
            } else if (process >= 0) {
                process = process * 10 + (text[i] - '0');
                if (process > 99999999) process = -1;
            }
        }
        if (length <= 0) break;
    }
    close(file);
    killListed(process);  // the list ended without a blank
}

static void onInterrupt(int)
{
    int saved = errno;
    int owner = boxOwner.load();
    if (owner != 0) {
        if (owner == getpid()) {  // not in the box's own process, which shares this handler
            ssize_t written = write(2, boxLine, boxLineLength);
            (void)written;
            killListedProcesses(childrenPath);  // SDL draws a box in a process of its own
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
    for (int ending : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that the parent set to be ignored (nohup, a shell's background job) stays so.
        struct sigaction before = {};
        if (sigaction(ending, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(ending, &action, nullptr);
    }
}

void sysIgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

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
