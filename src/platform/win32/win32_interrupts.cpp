// Ctrl-C, Ctrl-Break and the console's close on Windows: a close of the window for the loop,
// the end of the process under an error box.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"

// The console's handler runs on a thread of its own: only atomics and plain calls there.
static std::atomic<int> pendingInterrupt{0};
static std::atomic<int> boxShown{0};
static std::atomic<int> finished{0};
static char boxLine[5200];  // the box's "caption: text" line, for standard error
static DWORD boxLineLength = 0;
static DWORD mainThread = 0;

static BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (boxShown.load() != 0) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), boxLine, boxLineLength, &written, nullptr);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    pendingInterrupt.store(1);
    PostThreadMessageW(mainThread, WM_NULL, 0, 0);  // ends a wait for messages
    // A closing console ends the process once this returns: first let the loop finish (the
    // --bench report) within the few seconds the system gives.
    bool ending = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    for (int waited = 0; ending && waited < 40 && finished.load() == 0; ++waited) Sleep(100);
    return TRUE;
}

// The process's end, which a closing console waits for.
static void markFinished() { finished.store(1); }

void sysCatchInterrupts()
{
    mainThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::atexit(markFinished);
}

void sysIgnoreFileSizeSignal() {}  // Windows has no such signal: a write past a quota fails

bool takeInterrupt() { return pendingInterrupt.exchange(0) != 0; }

bool interruptPending() { return pendingInterrupt.load() != 0; }

void boxOpening(const char* line)
{
    std::size_t length = std::strlen(line);
    boxLineLength = static_cast<DWORD>(length < sizeof boxLine ? length : sizeof boxLine);
    std::memcpy(boxLine, line, boxLineLength);
    boxShown.store(1);
}

void boxClosed() { boxShown.store(0); }
