// The SDL backend's events: each one taken sets the shared input state that the devices read, so
// a key is held from its key-down event to its key-up, whatever SDL's own keyboard state says
// (events put in SDL's queue by hand, which that state never sees; needs a display).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/input_state.h"
#include "platform/keys.h"

struct SdlEvents : testing::Test {
    const PlatformBackend& sdl = *windowBackend();

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        ASSERT_TRUE(sdl.openInput());
        takeEvents();
        inputStateReset();
    }

    void TearDown() override
    {
        if (std::getenv("DISPLAY") != nullptr) sdl.closeInput();
        inputStateReset();
    }

    // Queues the event and takes it as the loop would; gives the message it became.
    Message take(SDL_Event event)
    {
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Message message;
        // A poll may first end at the mark that SDL puts after the events of one pump.
        for (int poll = 0; poll < 2; ++poll) {
            if (sdl.pollEvent(&message)) return message;
        }
        ADD_FAILURE() << "the event never came out";
        return Message{};
    }

    Message key(Uint32 type, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        return take(event);
    }

    Message button(Uint32 type, Uint8 which)
    {
        SDL_Event event{};
        event.button.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        return take(event);
    }

    Message focusLost()
    {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        return take(event);
    }

    std::uint8_t held(const char* name)
    {
        std::uint8_t keys[256] = {};
        sdl.readKeys(keys);
        return keys[keyCodeOfName(name)];
    }

    void takeEvents()
    {
        Message message;
        while (sdl.pollEvent(&message)) {
        }
    }
};

TEST_F(SdlEvents, AKeyIsHeldFromItsKeyDownToItsKeyUp)
{
    const struct {
        SDL_Scancode scancode;
        const char* name;
    } cases[] = {{SDL_SCANCODE_SPACE, "SPACE"}, {SDL_SCANCODE_R, "R"}, {SDL_SCANCODE_UP, "UP"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Message down = key(SDL_KEYDOWN, entry.scancode);
        EXPECT_EQ(down.message, messageKeyDown);
        EXPECT_EQ(down.wParam, static_cast<std::uintptr_t>(keyCodeOfName(entry.name)));
        EXPECT_EQ(held(entry.name), 0x80);
        EXPECT_EQ(key(SDL_KEYUP, entry.scancode).message, messageKeyUp);
        EXPECT_EQ(held(entry.name), 0);
    }
}

// A press and its release both taken between two frames' reads: the next read sees the key
// held, the one after does not.
TEST_F(SdlEvents, AKeyPressedAndLetGoBetweenTwoReadsIsHeldInTheNextOnly)
{
    key(SDL_KEYDOWN, SDL_SCANCODE_R);
    key(SDL_KEYUP, SDL_SCANCODE_R);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(held("R"), 0x80);
    EXPECT_EQ(held("R"), 0);
    MouseState mouse;
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[0], 0x80);
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[0], 0);
}

TEST_F(SdlEvents, LosingTheFocusLetsGoOfKeysAndButtonsButNotTheMotion)
{
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    EXPECT_EQ(take(motion).message, messageMouseMove);
    EXPECT_EQ(focusLost().message, messageActivateApp);
    EXPECT_EQ(held("SPACE"), 0);
    MouseState mouse;
    inputStateReadMouse(&mouse);
    EXPECT_EQ(mouse.buttons[0], 0);
    EXPECT_EQ(mouse.x, 5);
    EXPECT_EQ(mouse.y, -3);
}

TEST_F(SdlEvents, TheMouseGivesMotionAndWheelSinceTheLastReadAndItsFourButtons)
{
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Message turned = take(wheel);
    EXPECT_EQ(turned.message, messageMouseWheel);
    EXPECT_EQ(static_cast<std::intptr_t>(turned.wParam), 240);
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    take(wheel);
    const struct {
        Uint8 which;
        int index;  // -1: a button the program has no place for
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}, {SDL_BUTTON_X2, -1}};
    for (const auto& entry : buttons) {
        SCOPED_TRACE(int(entry.which));
        Message pressed = button(SDL_MOUSEBUTTONDOWN, entry.which);
        MouseState mouse;
        inputStateReadMouse(&mouse);
        int down = 0;
        for (int i = 0; i < 4; ++i) down += mouse.buttons[i] == 0x80;
        if (entry.index < 0) {
            EXPECT_EQ(pressed.message, messageNone);
            EXPECT_EQ(down, 0);
        } else {
            EXPECT_EQ(pressed.message, messageMouseButton);
            EXPECT_EQ(pressed.wParam, static_cast<std::uintptr_t>(entry.index));
            EXPECT_EQ(down, 1);
            EXPECT_EQ(mouse.buttons[entry.index], 0x80);
        }
        if (entry.which == SDL_BUTTON_LEFT) EXPECT_EQ(mouse.wheel, 240 - 120) << "both turns, the flipped one back";
        else EXPECT_EQ(mouse.wheel, 0) << "counted from the last read";
        button(SDL_MOUSEBUTTONUP, entry.which);
    }
}
