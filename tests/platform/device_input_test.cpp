// The headless device and input devices: the back buffer, clear, present, focus and reads.
#include <gtest/gtest.h>

#include <vector>

#include "headless_fixture.h"
#include "platform/backend.h"
#include "platform/in.h"
#include "platform/input_state.h"
#include "platform/keys.h"
#include "platform/vid.h"

struct Device : HeadlessPlatform {
    VideoSystem* system = nullptr;
    VideoDevice* device = nullptr;
    Window* window = nullptr;

    void SetUp() override
    {
        HeadlessPlatform::SetUp();
        headlessSetPitch(2600);  // rows with padding after the 640 pixels
        window = makeWindow();
        system = vidCreateSystem();
        DeviceParameters parameters{640, 480, formatA8R8G8B8, true};
        ASSERT_TRUE(vidCreateDevice(system, window, &parameters, &device));
    }

    void TearDown() override
    {
        sysDestroyWindow(window);
        vidReleaseDevice(device);
        vidReleaseSystem(system);
    }
};

TEST_F(Device, ClearFillsEveryPixelButLeavesTheRowPadding)
{
    BackBuffer* buffer = vidGetBackBuffer(device);
    ASSERT_EQ(buffer->width, 640);
    ASSERT_EQ(buffer->height, 480);
    ASSERT_EQ(buffer->pitch, 2600);
    buffer->words[640] = 0x12345678;  // padding after row 0
    vidClear(device, 0xFF000000u);
    EXPECT_EQ(buffer->words[0], 0xFF000000u);
    EXPECT_EQ(buffer->words[639], 0xFF000000u);
    EXPECT_EQ(buffer->words[640], 0x12345678u);
    EXPECT_EQ(buffer->words[650 * 479 + 639], 0xFF000000u);
}

TEST_F(Device, PresentKeepsThePictureRowsPackedAndNotWhileLocked)
{
    BackBuffer* buffer = vidGetBackBuffer(device);
    EXPECT_EQ(headlessPresentedFrame(device), nullptr);
    vidClear(device, 0xFF102030u);
    buffer->words[650 * 2 + 5] = 0xFFABCDEFu;  // pixel (5, 2)
    vidPresent(device);
    ASSERT_EQ(vidPresentCount(device), 1);
    const std::uint32_t* frame = headlessPresentedFrame(device);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[640 * 2 + 5], 0xFFABCDEFu);
    EXPECT_EQ(frame[640 * 480 - 1], 0xFF102030u);

    LockedRect rect;
    ASSERT_TRUE(lockBackBuffer(buffer, &rect));
    vidClear(device, 0xFFFFFFFFu);
    vidPresent(device);
    EXPECT_EQ(vidPresentCount(device), 1) << "a locked back buffer is not presented";
    EXPECT_EQ(buffer->words[0], 0xFF102030u) << "nor cleared";
    unlockBackBuffer(buffer);
}

TEST_F(Device, OutlivesItsDestroyedWindowAndPresentsToNothing)
{
    sysDestroyWindow(window);
    vidPresent(device);
    EXPECT_EQ(vidPresentCount(device), 1);
    DeviceParameters parameters{640, 480, formatA8R8G8B8, true};
    VideoDevice* another = nullptr;
    EXPECT_FALSE(vidCreateDevice(system, window, &parameters, &another)) << "no new device on a destroyed window";
    EXPECT_EQ(another, nullptr);
}

TEST_F(Device, CreationRefusesWhatItCannotMake)
{
    const struct {
        DeviceParameters parameters;
        bool made;
    } cases[] = {
        {{640, 480, formatA8R8G8B8, true}, true},
        {{640, 480, formatX8R8G8B8, true}, true},
        {{640, 480, formatUnknown, true}, true},
        {{640, 480, formatR5G6B5, true}, false},
        {{0, 480, formatA8R8G8B8, true}, false},
        {{640, -480, formatA8R8G8B8, true}, false},
        {{1 << 20, 480, formatA8R8G8B8, true}, false},
    };
    for (const auto& test : cases) {
        VideoDevice* made = nullptr;
        EXPECT_EQ(vidCreateDevice(system, window, &test.parameters, &made), test.made) << test.parameters.width;
        EXPECT_EQ(made != nullptr, test.made);
        vidReleaseDevice(made);
    }
}

struct Input : HeadlessPlatform {
    InputDriver* driver = nullptr;
    InputDevice* keyboard = nullptr;
    InputDevice* mouse = nullptr;
    Window* window = nullptr;

    void SetUp() override
    {
        HeadlessPlatform::SetUp();
        window = makeWindow();
        driver = inCreateDriver();
        keyboard = inCreateDevice(driver, inputKeyboard);
        mouse = inCreateDevice(driver, inputMouse);
        ASSERT_TRUE(inSetWindow(keyboard, window));
        ASSERT_TRUE(inSetWindow(mouse, window));
    }

    void TearDown() override
    {
        inReleaseDevice(keyboard);
        inReleaseDevice(mouse);
        inReleaseDriver(driver);
        sysDestroyWindow(window);
    }
};

TEST_F(Input, KeysAreReadOnlyWhileAcquiredAndTheWindowHasTheFocus)
{
    std::uint8_t keys[256] = {};
    headlessSetKey(0x39, true);
    EXPECT_FALSE(inReadKeys(keyboard, keys)) << "not acquired yet";
    ASSERT_TRUE(inAcquire(keyboard));
    ASSERT_TRUE(inReadKeys(keyboard, keys));
    EXPECT_EQ(keys[0x39], 0x80);
    EXPECT_EQ(keys[0x13], 0);

    headlessSetFocus(window, false);
    EXPECT_FALSE(inReadKeys(keyboard, keys)) << "focus lost";
    headlessSetFocus(window, true);
    EXPECT_FALSE(inReadKeys(keyboard, keys)) << "losing the focus unacquired the device";
    EXPECT_TRUE(inAcquire(keyboard));
    EXPECT_TRUE(inReadKeys(keyboard, keys));

    headlessSetFocus(window, false);
    EXPECT_FALSE(inAcquire(keyboard)) << "no acquiring without the focus";
}

TEST_F(Input, DevicesOutliveTheirDestroyedWindowAndStopDelivering)
{
    ASSERT_TRUE(inAcquire(keyboard));
    sysDestroyWindow(window);
    std::uint8_t keys[256];
    EXPECT_FALSE(inReadKeys(keyboard, keys));
    EXPECT_FALSE(inAcquire(keyboard));
    EXPECT_FALSE(inSetWindow(mouse, window));
}

TEST_F(Input, MouseMotionAddsUpBetweenReadsAndMotionBeforeTheAcquireIsDropped)
{
    headlessMoveMouse(50, 50, 0);
    ASSERT_TRUE(inAcquire(mouse));
    MouseState state;
    ASSERT_TRUE(inReadMouse(mouse, &state));
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);

    headlessMoveMouse(3, -4, 0);
    headlessMoveMouse(2, 1, 120);
    headlessSetButton(1, true);
    ASSERT_TRUE(inReadMouse(mouse, &state));
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.y, -3);
    EXPECT_EQ(state.wheel, 120);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.buttons[1], 0x80);

    ASSERT_TRUE(inReadMouse(mouse, &state));
    EXPECT_EQ(state.x, 0) << "motion is counted once";
    EXPECT_EQ(state.wheel, 0) << "so are the wheel's turns";
    EXPECT_EQ(state.buttons[1], 0x80) << "buttons are a state, not an event";
    EXPECT_FALSE(inReadKeys(mouse, nullptr)) << "a mouse gives no keys";
}

TEST_F(Input, DevicesNeedADriverAndAWindow)
{
    EXPECT_EQ(inCreateDevice(nullptr, inputKeyboard), nullptr);
    EXPECT_EQ(inCreateDevice(driver, static_cast<InputKind>(7)), nullptr);
    InputDevice* loose = inCreateDevice(driver, inputKeyboard);
    EXPECT_FALSE(inSetWindow(loose, nullptr));
    EXPECT_TRUE(inAcquire(loose)) << "a device tied to no window reads in the background";
    inReleaseDevice(loose);
}

// The count goes on past 2^31 presents, where a 32-bit one would overflow.
TEST_F(Device, PresentCountGoesPastTwoToTheThirtyOne)
{
    device->presentCount = (std::int64_t{1} << 31) - 1;
    vidPresent(device);
    vidPresent(device);
    EXPECT_EQ(vidPresentCount(device), (std::int64_t{1} << 31) + 1);
    EXPECT_NE(headlessPresentedFrame(device), nullptr);
}

// The input state that every home's backend sets: a window that loses the focus lets go of
// every key and mouse button, not of the motion and wheel turns already made; numbers out of
// range do nothing.
TEST(InputState, ReleasingLetsGoOfKeysAndButtonsButKeepsTheMotion)
{
    inputStateReset();
    inputStateSetKey(keyCodeOfName("SPACE"), true);
    inputStateSetKey(255, true);
    inputStateSetKey(256, true);
    inputStateSetKey(0, true);
    inputStateSetButton(1, true);
    inputStateSetButton(4, true);
    inputStateMoveMouse(3, -2, 120);
    std::uint8_t keys[256];
    inputStateReadKeys(keys);
    int down = 0;
    for (std::uint8_t key : keys) down += key == 0x80;
    EXPECT_EQ(down, 2);
    EXPECT_EQ(keys[0], 0);
    MouseState mouse;
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[1], 0x80);
    inputStateMoveMouse(3, -2, 120);
    inputStateReleaseHeld();
    inputStateReadKeys(keys);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.x, 3);
    EXPECT_EQ(mouse.y, -2);
    EXPECT_EQ(mouse.wheel, 120);
    for (int button = 0; button < 4; ++button) EXPECT_EQ(mouse.buttons[button], 0) << button;
    inputStateSetButton(1, true);
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.x, 0) << "motion is counted from the last read";
    EXPECT_EQ(mouse.wheel, 0) << "and so are the wheel's turns";
    EXPECT_EQ(mouse.buttons[1], 0x80) << "buttons stay as they are";
    inputStateReset();
}

// A press let go before the next read (a tap shorter than a frame) is seen by that read and no
// other; a key still held stays held; a lost focus forgets presses not yet read. Each case:
// what happens between two reads, after the key was let go (or held, as the case says).
TEST(InputState, APressLetGoBeforeTheReadIsSeenByThatReadOnly)
{
    const int r = keyCodeOfName("R");
    struct Event {
        std::uint8_t source;  // 0: the focus is lost
        bool down;
    };
    const struct {
        const char* name;
        bool heldBefore;  // by the keyboard, since before the first read
        std::vector<Event> events;
        std::uint8_t reads[2];  // the key in the read after the events, and in the next
    } cases[] = {
        {"pressed and let go", false, {{1, true}, {1, false}}, {0x80, 0}},
        {"pressed, let go, pressed again", false, {{1, true}, {1, false}, {1, true}}, {0x80, 0x80}},
        {"held, let go, pressed and let go again", true, {{1, false}, {1, true}, {1, false}}, {0x80, 0}},
        {"held and let go", true, {{1, false}}, {0, 0}},
        {"a touch button's tap while the keyboard holds nothing", false, {{2, true}, {2, false}}, {0x80, 0}},
        {"pressed and let go, then the focus lost", false, {{1, true}, {1, false}, {0, false}}, {0, 0}},
    };
    for (const auto& test : cases) {
        inputStateReset();
        std::uint8_t keys[256];
        if (test.heldBefore) inputStateSetKey(r, true);
        inputStateReadKeys(keys);
        for (const Event& event : test.events) {
            if (event.source == 0) inputStateReleaseHeld();
            else inputStateHoldKey(r, event.source, event.down);
        }
        for (std::uint8_t expected : test.reads) {
            inputStateReadKeys(keys);
            EXPECT_EQ(keys[r], expected) << test.name;
        }
    }
    // Mouse buttons alike.
    inputStateReset();
    MouseState mouse;
    inputStateSetButton(0, true);
    inputStateSetButton(0, false);
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[0], 0x80) << "a click between two reads";
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[0], 0);
    inputStateReset();
}

// Keys held by several sources at once (the page's keyboard, touch buttons and pads): a key is
// held while any source holds it, and only the first press and the last release change it.
TEST(InputState, AKeyIsHeldWhileAnySourceHoldsIt)
{
    inputStateReset();
    const int space = keyCodeOfName("SPACE");
    std::uint8_t keys[256];
    struct Step {
        std::uint8_t source;
        bool down;
        bool changed;  // whether the key's being held changed
        bool held;     // and whether it is held after the step
    };
    const Step steps[] = {
        {1, true, true, true},    // the keyboard presses it
        {2, true, false, true},   // a touch button too
        {1, false, false, true},  // the keyboard lets go: the button still holds it
        {2, true, false, true},   // pressed again by the same source
        {2, false, true, false},  // the last source lets go
        {4, false, false, false}, // a source that never held it lets go
    };
    for (const Step& step : steps) {
        EXPECT_EQ(inputStateHoldKey(space, step.source, step.down), step.changed)
            << int(step.source) << (step.down ? " down" : " up");
        inputStateReadKeys(keys);
        EXPECT_EQ(keys[space], step.held ? 0x80 : 0) << int(step.source) << (step.down ? " down" : " up");
    }
    inputStateHoldKey(space, 2, true);
    inputStateHoldKey(space, 4, true);
    inputStateReleaseHeld();
    inputStateReadKeys(keys);
    EXPECT_EQ(keys[space], 0) << "a lost focus lets go of every source's keys";
    EXPECT_FALSE(inputStateHoldKey(256, 1, true));
    EXPECT_FALSE(inputStateHoldKey(0, 1, true));
}
