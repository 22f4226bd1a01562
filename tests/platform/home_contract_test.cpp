// The contract of a home's backend table, run against every home this build has: headless, the
// template and the build's window home. Each entry a home must fill is there; a window, once
// shown, is activated; waiting ends on an interrupt; a device's back buffer can be drawn on and
// presented; the keys come from the shared input state; each refused option says why.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "platform/backend.h"
#include "platform/input_state.h"
#include "platform/keys.h"
#include "platform/platform.h"

struct Home {
    const char* name;
    const PlatformBackend* table;
    bool needsDisplay;  // shows a real window: only where a display is
};

// How gtest names a home in a failure.
static void PrintTo(const Home& home, std::ostream* stream) { *stream << home.name; }

static std::vector<Home> homes()
{
    std::vector<Home> list = {{"headless", &headlessBackend, false}, {"template", &templateBackend, false}};
    if (platformHasWindow() && windowBackend() != &templateBackend) list.push_back({"window", windowBackend(), true});
    return list;
}

static bool displayed()
{
#ifdef _WIN32
    return false;  // the Windows home's window is tested under Wine by tests/windows
#else
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
#endif
}

static std::vector<unsigned> received;
static std::intptr_t recording(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message == messageActivateApp && wParam == 1) received.push_back(message);
    return sysDefaultWindowProcedure(window, message, wParam, lParam);
}

class HomeContract : public testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        if (GetParam().needsDisplay && !displayed()) GTEST_SKIP() << "no display for the window home";
        selectBackend(GetParam().table);
        received.clear();
    }
    void TearDown() override { selectPlatform(platformHeadless); }
};

TEST_P(HomeContract, FillsEveryEntryThatTheSharedServicesCall)
{
    const PlatformBackend& table = *GetParam().table;
    const void* entries[] = {
        reinterpret_cast<const void*>(table.openWindow), reinterpret_cast<const void*>(table.showWindow),
        reinterpret_cast<const void*>(table.focusWindow), reinterpret_cast<const void*>(table.closeWindow),
        reinterpret_cast<const void*>(table.pollEvent), reinterpret_cast<const void*>(table.waitEvent),
        reinterpret_cast<const void*>(table.repaint), reinterpret_cast<const void*>(table.errorBox),
        reinterpret_cast<const void*>(table.cursorPosition), reinterpret_cast<const void*>(table.openDevice),
        reinterpret_cast<const void*>(table.present), reinterpret_cast<const void*>(table.closeDevice),
        reinterpret_cast<const void*>(table.readKeys), reinterpret_cast<const void*>(table.runLoop),
    };
    for (const void* entry : entries) EXPECT_NE(entry, nullptr);
    // Each open has its close, or neither is there.
    EXPECT_EQ(table.openVideo == nullptr, table.closeVideo == nullptr);
    EXPECT_EQ(table.openInput == nullptr, table.closeInput == nullptr);
    for (const RefusedOption& refused : table.refusedOptions) {
        EXPECT_EQ(std::strncmp(refused.option, "--", 2), 0) << refused.option;
        EXPECT_GT(std::strlen(refused.reason), 10u) << refused.option;
    }
}

// Shown, the window is activated (at once or through the queue): without it the loop would
// never draw a frame.
TEST_P(HomeContract, AShownWindowIsActivated)
{
    if (GetParam().needsDisplay) GTEST_SKIP() << "a real window's activation waits on the window system: window.* tests";
    Window* window = sysCreateWindow("contract", 0, 0, 640, 480, false, recording);
    ASSERT_NE(window, nullptr);
    sysShowWindow(window);
    Message message;
    for (int pass = 0; pass < 100 && received.empty(); ++pass) {
        while (sysPeekMessage(&message)) sysDispatchMessage(&message);
    }
    EXPECT_EQ(received.size(), 1u) << "messageActivateApp(1) once";
    sysDestroyWindow(window);
    while (sysPeekMessage(&message)) sysDispatchMessage(&message);
}

#if !defined(_WIN32)
// A SIGINT that comes while the home waits ends the wait. Another thread sends SIGINT until the
// wait has returned; a home whose wait never notices it ends the test with that message.
TEST_P(HomeContract, WaitingEndsOnAnInterrupt)
{
    Window* window = sysCreateWindow("contract", 0, 0, 640, 480, false, recording);
    ASSERT_NE(window, nullptr);
    sysCatchInterrupts();
    std::atomic<bool> returned{false};
    std::thread sender([&returned] {
        for (int sent = 0; sent < 400 && !returned; ++sent) {
            kill(getpid(), SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (returned) return;
        std::fputs("home_contract_test: the home's waitEvent did not return on an interrupt\n", stderr);
        std::_Exit(1);
    });
    GetParam().table->waitEvent();
    returned = true;  // the headless and the template's waits return at once: they have no events
    sender.join();
    while (takeInterrupt()) {
    }
    sysDestroyWindow(window);
    Message message;
    while (sysPeekMessage(&message)) sysDispatchMessage(&message);
}
#endif

// The device's back buffer is ours to draw on, a row at least as wide as the picture, and a
// present takes it; the keys are those of the shared input state.
TEST_P(HomeContract, DrawsPresentsAndReadsTheSharedKeys)
{
    Window* window = sysCreateWindow("contract", 0, 0, 64, 48, false, recording);
    ASSERT_NE(window, nullptr);
    VideoSystem* video = vidCreateSystem();
    ASSERT_NE(video, nullptr);
    DeviceParameters parameters;
    parameters.width = 64;
    parameters.height = 48;
    VideoDevice* device = nullptr;
    ASSERT_TRUE(vidCreateDevice(video, window, &parameters, &device));
    const BackBuffer& buffer = device->backBuffer;
    ASSERT_NE(buffer.words, nullptr);
    EXPECT_GE(buffer.pitch, buffer.width * 4);
    for (int y = 0; y < buffer.height; ++y) std::memset(buffer.words + y * (buffer.pitch / 4), 0x7F, 64 * 4);
    vidPresent(device);
    EXPECT_EQ(device->presentCount, 1);
    vidReleaseDevice(device);
    vidReleaseSystem(video);

    inputStateReset();
    inputStateSetKey(keySpace, true);
    std::uint8_t keys[256] = {};
    GetParam().table->readKeys(keys);
    EXPECT_EQ(keys[keySpace], 0x80);
    EXPECT_EQ(keys[keyUp], 0);
    inputStateReset();
    sysDestroyWindow(window);
    Message message;
    while (sysPeekMessage(&message)) sysDispatchMessage(&message);
}

INSTANTIATE_TEST_SUITE_P(Homes, HomeContract, testing::ValuesIn(homes()),
                         [](const testing::TestParamInfo<Home>& info) { return std::string(info.param.name); });
