// Windows and their messages on the headless backend: queue order, quit, destroy, dispatch.
#include <gtest/gtest.h>

#include <signal.h>

#include "headless_fixture.h"

using Messages = HeadlessPlatform;

// By default the activation is delivered straight to the procedure during the show, so it appears
// in received without any dispatch.
TEST_F(Messages, ShowingSendsTheActivationAtOnceUnlessTheWindowStartsWithoutFocus)
{
    Window* window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false, record);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(received.empty()) << "a window gets nothing before it is shown";
    sysShowWindow(window);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, messageActivateApp);
    EXPECT_EQ(received[0].wParam, 1u);
    sysDestroyWindow(window);

    // With focus-on-show turned off, showing sends nothing, and focus given afterwards is queued
    // and must be taken with a peek.
    headlessSetFocusOnShow(false);
    received.clear();
    window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false, record);
    sysShowWindow(window);
    EXPECT_TRUE(received.empty());
    headlessSetFocus(window, true);
    Message message;
    ASSERT_TRUE(sysPeekMessage(&message)) << "the focus given later arrives through the queue";
    EXPECT_EQ(message.message, messageActivateApp);
    EXPECT_EQ(message.wParam, 1u);
    sysDestroyWindow(window);
}

TEST_F(Messages, PostedMessagesComeOutInOrderAndTheQuitAfterThem)
{
    Window* window = makeWindow();
    // The quit is requested first yet comes out after both key messages: it is held apart from the
    // queue, carries the exit code 7 in wParam and has no window.
    sysPostQuitMessage(7);
    ASSERT_TRUE(sysPostMessage(window, messageKeyDown, 0x39, 0));
    ASSERT_TRUE(sysPostMessage(window, messageKeyUp, 0x39, 0));
    Message message;
    ASSERT_TRUE(sysPeekMessage(&message));
    EXPECT_EQ(message.message, messageKeyDown);
    EXPECT_EQ(message.window, window);
    ASSERT_TRUE(sysPeekMessage(&message));
    EXPECT_EQ(message.message, messageKeyUp);
    ASSERT_TRUE(sysPeekMessage(&message));
    EXPECT_EQ(message.message, messageQuit);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_FALSE(sysPeekMessage(&message)) << "the quit comes out once; an empty queue never blocks";
    sysDestroyWindow(window);
}

TEST_F(Messages, AFullQueueKeepsItsMessagesRefusesMoreAndStillDeliversTheQuit)
{
    Window* window = makeWindow();
    // Posting goes on until refused; wParam numbers each message so the order can be checked
    // afterwards.
    int posted = 0;
    while (sysPostMessage(window, messageMouseMove, static_cast<std::uintptr_t>(posted), 0)) ++posted;
    EXPECT_GT(posted, 100);
    EXPECT_FALSE(sysPostMessage(window, messageKeyDown, 0x39, 0)) << "still full";
    // The quit is still delivered when the queue is full, because it is not stored in the queue.
    sysPostQuitMessage(0);
    Message message;
    // The queue keeps the oldest messages in their order and refuses new ones instead of
    // overwriting.
    for (int i = 0; i < posted; ++i) {
        ASSERT_TRUE(sysPeekMessage(&message));
        ASSERT_EQ(message.message, messageMouseMove) << i;
        ASSERT_EQ(message.wParam, static_cast<std::uintptr_t>(i)) << "the oldest are kept, in order";
    }
    ASSERT_TRUE(sysPeekMessage(&message));
    EXPECT_EQ(message.message, messageQuit);
    sysDestroyWindow(window);
}

TEST_F(Messages, CloseIsHandledByDestroyingTheWindowWhichSendsDestroyAndDropsItsQueuedMessages)
{
    Window* window = makeWindow();
    Window* other = makeWindow();
    // The window's queue holds a close and then a paint, and the other window has one paint.
    sysPostMessage(window, messageClose, 0, 0);
    sysPostMessage(window, messagePaint, 0, 0);
    sysPostMessage(other, messagePaint, 0, 0);

    Message message;
    ASSERT_TRUE(sysPeekMessage(&message));
    // Dispatching the close goes through record to the default handling, which destroys the
    // window, so the destroy reaches the procedure during this one dispatch.
    sysDispatchMessage(&message);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, messageClose);
    EXPECT_EQ(received[1].message, messageDestroy) << "destroy is sent while the close is handled";
    EXPECT_FALSE(sysWindowExists(window));

    // Destroying a window drops its queued messages but leaves those of other windows.
    ASSERT_TRUE(sysPeekMessage(&message)) << "the other window's message stays";
    EXPECT_EQ(message.window, other);
    EXPECT_FALSE(sysPeekMessage(&message)) << "the destroyed window's paint is gone";

    // Once a window is destroyed, posting to it fails and destroying it again sends no second
    // destroy.
    EXPECT_FALSE(sysPostMessage(window, messageClose, 0, 0)) << "nothing can be posted to a destroyed window";
    received.clear();
    sysDestroyWindow(window);
    EXPECT_TRUE(received.empty()) << "a second destroy does nothing";
    sysDestroyWindow(other);
}

TEST_F(Messages, DispatchReturnsTheProcedureResultAndIgnoresMessagesWithoutAWindow)
{
    // The procedure returns message * 1000 + wParam, so the comparison shows that dispatch passes
    // the procedure's result back unchanged.
    Window* window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false,
                                     [](Window*, unsigned message, std::uintptr_t wParam, std::intptr_t) {
                                         return static_cast<std::intptr_t>(message * 1000 + wParam);
                                     });
    Message message{window, messageKeyDown, 0x13, 0};
    EXPECT_EQ(sysDispatchMessage(&message), messageKeyDown * 1000 + 0x13);
    Message quit{nullptr, messageQuit, 0, 0};
    // A message with no window is not delivered anywhere and gives 0.
    EXPECT_EQ(sysDispatchMessage(&quit), 0);
    // Destruction does not depend on the procedure passing destroy to the default handling.
    sysDestroyWindow(window);  // the procedure ignores destroy here; the window goes all the same
    EXPECT_FALSE(sysWindowExists(window));
}

TEST_F(Messages, WindowsNeedAProcedureAndAPositiveSize)
{
    // A null procedure, a zero width and a negative height are each refused with null.
    EXPECT_EQ(sysCreateWindow("Vortan_C", 0, 0, 640, 480, false, nullptr), nullptr);
    EXPECT_EQ(sysCreateWindow("Vortan_C", 0, 0, 0, 480, false, record), nullptr);
    EXPECT_EQ(sysCreateWindow("Vortan_C", 0, 0, 640, -1, false, record), nullptr);
}

TEST_F(Messages, WaitingWithNothingQueuedReturnsAndIsCounted)
{
    Window* window = makeWindow();
    sysPostMessage(window, messagePaint, 0, 0);
    // headlessWaitCount counts only waits that actually begin; a waiting paint makes the wait
    // return before one starts.
    sysWaitMessage();
    EXPECT_EQ(headlessWaitCount(), 0) << "a queued message ends the wait before it starts";
    Message message;
    sysPeekMessage(&message);
    // Once the queue is empty the wait does begin, so the count rises to 1.
    sysWaitMessage();
    EXPECT_EQ(headlessWaitCount(), 1);
    sysPostQuitMessage(0);
    sysWaitMessage();
    EXPECT_EQ(headlessWaitCount(), 1) << "nor does a quit request";
    sysDestroyWindow(window);
}

// Where no box can be shown, the box is one line on standard error.
TEST_F(Messages, ErrorBoxesBecomeOneLineOnStandardErrorWithoutTrailingNewlines)
{
    // Trailing newlines are stripped from caption and text, inner newlines are kept, and exactly
    // one newline ends the line, even after empty text.
    const struct {
        const char* caption;
        const char* text;
        const char* line;
    } cases[] = {
        {"Error !", "Error Couldnt create font", "Error !: Error Couldnt create font\n"},
        {"Unhandled Exception!\n", "Error Loading Object Mesh!", "Unhandled Exception!: Error Loading Object Mesh!\n"},
        {"Error !", "Error couldnt create Device.\n\n", "Error !: Error couldnt create Device.\n"},
        {"Error !", "two\n lines\n", "Error !: two\n lines\n"},
        {"Error !", "", "Error !: \n"},
    };
    for (const auto& box : cases) {
        testing::internal::CaptureStderr();
        // The box returns 1 in every case.
        EXPECT_EQ(sysErrorBox(box.caption, box.text), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), box.line);
    }
}

TEST_F(Messages, DebugOutputGoesToStandardErrorAsWholeLines)
{
    testing::internal::CaptureStderr();
    // A newline is added only when the text does not already end with one.
    sysDebugOutput("Failed to aquire keyboard.\n");
    sysDebugOutput("no newline");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to aquire keyboard.\nno newline\n");
}

TEST_F(Messages, AProcedureThatDestroysItsWindowAgainOnDestroyGetsOneDestroy)
{
    // The counter is static so the lambda can use it without capturing, which lets it convert to a
    // plain procedure pointer; it is reset because a static outlives each test run.
    static int destroys = 0;
    destroys = 0;
    Window* window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false,
                                     [](Window* self, unsigned message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                                         if (message == messageDestroy) {
                                             ++destroys;
                                             // The nested destroy of a window that is already
                                             // being destroyed sends nothing more, so destroys
                                             // stays at 1.
                                             sysDestroyWindow(self);
                                         }
                                         return 0;
                                     });
    sysDestroyWindow(window);
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(sysWindowExists(window));
}

#if !defined(_WIN32)
// A caught signal is a close request for the newest window left, taken before what is queued;
// it ends a wait before the wait starts, and each signal is taken once. (POSIX signals: on
// Windows, Ctrl-C is a console event, tested by tools/windows_test.sh on the program.)
TEST_F(Messages, ACaughtSignalAsksTheNewestWindowLeftToClose)
{
    // Interrupts must be caught before any signal is raised, or the signal would go to the default
    // handler.
    sysCatchInterrupts();
    Window* older = makeWindow();
    Window* newer = makeWindow();
    // The newer window's paint is queued first, but the close from the signal must come out ahead
    // of it, and the destroy then removes the paint.
    sysPostMessage(newer, messagePaint, 0, 0);
    const struct {
        int signal;
        Window* closed;
    } cases[] = {{SIGINT, newer}, {SIGTERM, older}};
    // SIGINT closes newer, the newest window; once newer is gone, SIGTERM closes older, the newest
    // one left.
    for (const auto& test : cases) {
        ASSERT_EQ(raise(test.signal), 0);
        // A pending signal ends the wait before it starts, so the wait count stays at 0 after both
        // signals.
        sysWaitMessage();
        Message message;
        ASSERT_TRUE(sysPeekMessage(&message));
        EXPECT_EQ(message.message, messageClose) << test.signal;
        EXPECT_EQ(message.window, test.closed) << test.signal;
        sysDispatchMessage(&message);
        EXPECT_FALSE(sysWindowExists(test.closed));
    }
    EXPECT_EQ(headlessWaitCount(), 0);
    Message message;
    EXPECT_FALSE(sysPeekMessage(&message)) << "one close per signal; the paint went with its window";
    std::vector<unsigned> messages;
    for (const Message& taken : received) messages.push_back(taken.message);
    // Each signal produced one close, and each close led to one destroy, in that order.
    EXPECT_EQ(messages, (std::vector<unsigned>{messageClose, messageDestroy, messageClose, messageDestroy}));
}
#endif
