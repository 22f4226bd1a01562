// Window system services: the window, its messages, error boxes, debug output, the cursor.
#pragma once

#include <cstdint>

struct Window;  // a top-level window of the platform

// Receives the messages of one window; the result goes back to whoever sent the message.
using WindowProcedure = std::intptr_t (*)(Window* window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

// Message numbers. wParam and lParam carry what the comment says, 0 otherwise.
enum MessageKind : unsigned {
    messageNone,         // an event that means nothing to the program
    messageDestroy,      // the window is being destroyed (sent, not posted)
    messageClose,        // the user or the system asks the window to close
    messageQuit,         // ends the message loop; wParam: the exit code; has no window
    messageActivateApp,  // wParam: non-zero when the application became the active one
    messageShowWindow,   // wParam: non-zero when shown
    messagePaint,        // part of the window must be drawn again
    messageKeyDown,      // wParam: key number (platform/keys.h); lParam: non-zero on auto-repeat
    messageKeyUp,        // wParam: key number
    messageMouseMove,    // lParam: x | y << 16 in window pixels
    messageMouseButton,  // wParam: button 0-3; lParam: non-zero when pressed
    messageMouseWheel,   // wParam: steps as a signed value, 120 a notch
};

struct Message {
    Window* window = nullptr;  // null for messages of the program as a whole (quit)
    unsigned message = messageNone;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Creates a window with the given title and client size at (x, y), not yet shown; the
// procedure gets its messages. Null on failure. Engine::createWindow calls it once.
Window* sysCreateWindow(const char* title, int x, int y, int width, int height, bool fullScreen,
                        WindowProcedure procedure);
// Shows the window; it becomes active when it gets the input focus.
void sysShowWindow(Window* window);
// Gives the window the input focus; the frame loop calls it when it starts.
void sysSetFocus(Window* window);
// Sends messageDestroy to the window's procedure, then closes the window. The default
// handling of messageClose calls it; so may a test.
void sysDestroyWindow(Window* window);
// True from creation until the window is destroyed; safe on any handle ever given out.
bool sysWindowExists(const Window* window);
// True while the window covers the screen: made so, or switched there since (Alt+Enter on
// Windows); false once it is a window again, and for a destroyed one.
bool sysWindowFullScreen(const Window* window);

// Takes one message from the queue; false at once when there is none. Never blocks.
bool sysPeekMessage(Message* message);
// Blocks until a message is waiting. The frame loop calls it while the program is inactive.
void sysWaitMessage();
// Hands a message to its window's procedure and returns the procedure's result.
std::intptr_t sysDispatchMessage(const Message* message);
// What a window does with a message it does not handle itself: a close request destroys the
// window, a paint request shows the last presented picture again.
std::intptr_t sysDefaultWindowProcedure(Window* window, unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam);
// Queues a message for a window; false when the queue is full or the window is gone. The
// backends queue their window's events here too, so that there is one queue, in order.
bool sysPostMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
// Queues messageQuit with the exit code; the window procedure calls it on messageDestroy.
void sysPostQuitMessage(int exitCode);

// Shows a modal error box and returns when the user closes it (1). Where no box can be
// shown, or boxes are not wanted, writes one "caption: text" line to standard error and
// returns at once (1). SIGINT, SIGTERM or SIGHUP while the box is open (after sysCatchInterrupts)
// writes that line too, closes the box and ends the process with status 1.
int sysErrorBox(const char* caption, const char* text);
// Whether error boxes may open (they may until this says otherwise): a scripted run, which
// no one watches, wants its errors on standard error, never in a box that waits for a person.
void sysSetErrorBoxes(bool wanted);
// From now on SIGINT, SIGTERM and SIGHUP (a closed terminal) ask the program's window to
// close, as a user would (the next sysPeekMessage takes it as messageClose, and a wait
// returns); under an error box they end the process. One that the program was started with
// ignored (nohup, a background job of a script) stays ignored. The program entry calls it once,
// before it makes the window.
void sysCatchInterrupts();
// From now on a write past a file-size limit (ulimit -f) fails with the system's reason, "File
// too large", which the writers report, instead of ending the program (SIGXFSZ is ignored where
// the system has it). The program entry calls it first.
void sysIgnoreFileSizeSignal();
// True once for each such signal caught since the last call: a run without a window (the flash
// report of files) asks between its steps and stops.
bool sysTakeInterrupt();
// The program's arguments as UTF-8 text, argv[0] first; main calls it once and hands them on.
// Where the system gives them in another form (the wide command line of Windows) they are
// converted; elsewhere argc and argv come back as they are. On Windows it also asks for the
// system timer's finest period for the run, so that the sleeps of --fps keep their pace.
char** sysProgramArguments(int* argc, char** argv);
// Shows the program's own text (--help, --version, a command-line error: error true) in a box
// when it has nowhere else to go, and says so: on Windows, a program started without a console
// (a shortcut, Explorer) whose output, or errors, lead nowhere. False where the text is to be
// written as usual.
bool sysTextBox(const char* text, bool error);
// Writes a diagnostic line for the developer: standard error and, on Windows, the debugger's
// output (OutputDebugStringA), which a program without a console still has.
void sysDebugOutput(const char* text);
// The cursor position in screen pixels; false when it cannot be known.
bool sysCursorPosition(std::int32_t* x, std::int32_t* y);
// The size in pixels of the screen that the program's window opens on; false when it cannot be
// known (no display, or a home without screens). The program entry checks --scale against it.
bool sysScreenSize(int* width, int* height);

// True when the person has asked the system for less animation (on Windows, "Show animations in
// Windows" turned off); false where there is no such setting. The program entry asks once, and
// shows a window with reduced flashing then, unless the command line says otherwise.
bool sysLessMotionWanted();

// Runs the program's loop: pass until it returns false, then finish, whose status it returns.
// On the desktop it returns when the loop has ended; in a browser, whose animation callback
// calls pass, it returns at once. The program entry calls it after a good start.
int sysRunLoop(bool (*pass)(), int (*finish)());
