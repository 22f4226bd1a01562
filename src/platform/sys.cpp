// Windows and their messages: the posted-message queue, dispatch and default handling.
#include "platform/sys.h"

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

// Everything here has static storage and no destructor, so that the engine's destructor may
// still use it at exit, whatever order the statics are destroyed in.
static const PlatformBackend* selected = &headlessBackend;  // until the program asks for a window

static constexpr int queueSize = 256;
static Message queue[queueSize];
static int queueFirst = 0;
static int queueCount = 0;
// The quit request is a flag, not a queue entry: it cannot be lost to a full queue, and it
// comes out once the posted messages before it are taken.
static bool quitPending = false;
static int quitCode = 0;
static Window* allWindows = nullptr;  // keeps every window record reachable
static bool boxesWanted = true;

void selectPlatform(PlatformKind kind) { selected = kind == platformWindow ? windowBackend() : &headlessBackend; }

const PlatformBackend& backend() { return *selected; }

void selectBackend(const PlatformBackend* chosen) { selected = chosen; }

Window* sysCreateWindow(const char* title, int x, int y, int width, int height, bool fullScreen,
                        WindowProcedure procedure)
{
    if (procedure == nullptr || width <= 0 || height <= 0) return nullptr;
    Window* window = new Window;
    window->procedure = procedure;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->fullScreen = fullScreen;
    if (!backend().openWindow(window, title != nullptr ? title : "")) {
        delete window;
        return nullptr;
    }
    window->next = allWindows;
    allWindows = window;
    return window;
}

void sysShowWindow(Window* window)
{
    if (!sysWindowExists(window) || window->shown) return;
    window->shown = true;
    backend().showWindow(window);
}

void sysSetFocus(Window* window)
{
    if (sysWindowExists(window)) backend().focusWindow(window);
}

// Drops the queued messages of a window that is going away.
static void forgetMessagesOf(const Window* window)
{
    int kept = 0;
    for (int i = 0; i < queueCount; ++i) {
        const Message& message = queue[(queueFirst + i) % queueSize];
        if (message.window != window) queue[(queueFirst + kept++) % queueSize] = message;
    }
    queueCount = kept;
}

void sysDestroyWindow(Window* window)
{
    if (!sysWindowExists(window) || window->destroying) return;
    window->destroying = true;
    window->procedure(window, messageDestroy, 0, 0);
    window->destroyed = true;
    window->focused = false;
    forgetMessagesOf(window);
    backend().closeWindow(window);
}

bool sysWindowExists(const Window* window) { return window != nullptr && !window->destroyed; }

bool sysWindowFullScreen(const Window* window) { return sysWindowExists(window) && window->fullScreen; }

// A close request for the newest window that still exists (the quit itself when none is left).
static Message closeRequest()
{
    for (Window* window = allWindows; window != nullptr; window = window->next) {
        if (sysWindowExists(window)) return Message{window, messageClose, 0, 0};
    }
    return Message{nullptr, messageQuit, 0, 0};
}

bool sysTakeInterrupt() { return takeInterrupt(); }

bool sysPeekMessage(Message* message)
{
    if (takeInterrupt()) {
        *message = closeRequest();
        return true;
    }
    if (queueCount > 0) {
        *message = queue[queueFirst];
        queueFirst = (queueFirst + 1) % queueSize;
        --queueCount;
        return true;
    }
    if (quitPending) {
        quitPending = false;
        *message = Message{nullptr, messageQuit, static_cast<std::uintptr_t>(quitCode), 0};
        return true;
    }
    return backend().pollEvent(message);
}

bool messagesWaiting() { return queueCount > 0 || quitPending; }

void sysWaitMessage()
{
    if (!messagesWaiting() && !interruptPending()) backend().waitEvent();
}

std::intptr_t sysDispatchMessage(const Message* message)
{
    if (message == nullptr || !sysWindowExists(message->window)) return 0;
    return message->window->procedure(message->window, message->message, message->wParam, message->lParam);
}

std::intptr_t sysDefaultWindowProcedure(Window* window, unsigned message, std::uintptr_t, std::intptr_t)
{
    if (message == messageClose) sysDestroyWindow(window);
    if (message == messagePaint && sysWindowExists(window)) backend().repaint(window);
    return 0;
}

static bool enqueue(const Message& message)
{
    if (queueCount == queueSize) return false;
    queue[(queueFirst + queueCount) % queueSize] = message;
    ++queueCount;
    return true;
}

bool sysPostMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!sysWindowExists(window)) return false;
    return enqueue(Message{window, message, wParam, lParam});
}

void clearMessageQueue()
{
    queueFirst = 0;
    queueCount = 0;
    quitPending = false;
    quitCode = 0;
}

void sysPostQuitMessage(int exitCode)
{
    quitPending = true;
    quitCode = exitCode;
}

// Trailing newlines of a caption or a text, which a line on standard error does not need.
static std::string trimmed(const char* text)
{
    std::string result = text != nullptr ? text : "";
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return result;
}

void sysSetErrorBoxes(bool wanted) { boxesWanted = wanted; }

int sysErrorBox(const char* caption, const char* text)
{
    std::string line = trimmed(caption) + ": " + trimmed(text) + "\n";
    bool shown = false;
    if (boxesWanted) {
        boxOpening(line.c_str());
        shown = backend().errorBox(caption != nullptr ? caption : "", text != nullptr ? text : "");
        boxClosed();
    }
    if (!shown) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    return 1;
}

bool sysCursorPosition(std::int32_t* x, std::int32_t* y) { return backend().cursorPosition(x, y); }

bool sysScreenSize(int* width, int* height)
{
    return backend().screenSize != nullptr && backend().screenSize(width, height);
}

int sysRunLoop(bool (*pass)(), int (*finish)()) { return backend().runLoop(pass, finish); }

int runLoopHere(bool (*pass)(), int (*finish)())
{
    while (pass()) {
    }
    return finish();
}
