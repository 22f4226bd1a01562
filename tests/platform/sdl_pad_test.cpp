// The SDL backend's game controllers: each mapped button holds its key in the key state beside
// the keyboard's, through a virtual controller that SDL itself drives (needs a display).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/pad_keys.h"

// Each test gets a virtual game controller of its own, with the backend's input opened before the
// controller is attached and closed after it is detached.
struct SdlPad : testing::Test {
    const PlatformBackend& sdl = *windowBackend();
    SDL_Joystick* joystick = nullptr;
    int index = -1;  // the virtual controller's device index

    void SetUp() override
    {
        // When skipped, joystick stays null, so TearDown returns at once.
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        ASSERT_TRUE(sdl.openInput());
        // SDL_zero clears every field not set below; the axis and button counts are SDL's
        // controller maxima, so each SDL_GameControllerButton value is a valid button number of
        // the virtual joystick.
        SDL_VirtualJoystickDesc description;
        SDL_zero(description);
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = "test pad";
        // A negative result is SDL's failure; otherwise it is the device index that
        // SDL_JoystickOpen and SDL_JoystickDetachVirtual take.
        index = SDL_JoystickAttachVirtualEx(&description);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Takes whatever attaching queued, so none of it is left over for a test's first read.
        takeEvents();
    }

    void TearDown() override
    {
        // Null when the test was skipped, when setup stopped before opening, or when the unplug
        // test has already closed, detached and closed the input itself.
        if (joystick == nullptr) return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        sdl.closeInput();
    }

    // Takes what SDL has queued, as the loop does before each frame.
    void takeEvents()
    {
        Message message;
        while (sdl.pollEvent(&message)) {
        }
    }

    // The names of the keys held after the pad's button went to the state given.
    std::set<std::string> heldWith(SDL_GameControllerButton button, bool pressed)
    {
        // The button's enum value is used directly as the joystick's button number; the change is
        // taken through the events that takeEvents polls, before the keys are read.
        SDL_JoystickSetVirtualButton(joystick, button, pressed ? 1 : 0);
        takeEvents();
        std::uint8_t keys[256] = {};
        sdl.readKeys(keys);
        std::set<std::string> held;
        for (int code = 0; code < 256; ++code) {
            // Only the 0x80 bit counts as held; a held code with no name is kept as "?" so that it
            // still makes the comparison fail.
            if ((keys[code] & 0x80) != 0) held.insert(keyNameOfCode(code) != nullptr ? keyNameOfCode(code) : "?");
        }
        return held;
    }
};

TEST_F(SdlPad, EachMappedButtonHoldsItsKeyWhilePressed)
{
    const struct {
        SDL_GameControllerButton button;
        const char* key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "SPACE"},
        {SDL_CONTROLLER_BUTTON_B, "R"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "UP"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DOWN"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.key);
        // Comparing whole sets also catches any other key held along with the expected one, or any
        // key left held after the release.
        EXPECT_EQ(heldWith(entry.button, true), std::set<std::string>{entry.key});
        EXPECT_EQ(heldWith(entry.button, false), std::set<std::string>{});
    }
}

TEST_F(SdlPad, ButtonsHeldTogetherHoldTheirKeysTogether)
{
    heldWith(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(heldWith(SDL_CONTROLLER_BUTTON_B, true), (std::set<std::string>{"SPACE", "R"}));
    EXPECT_EQ(heldWith(SDL_CONTROLLER_BUTTON_A, false), std::set<std::string>{"R"});
}

TEST_F(SdlPad, OtherButtonsHoldNothing)
{
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_START,
                                            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
        EXPECT_EQ(heldWith(button, true), std::set<std::string>{});
        // Released again so that the next button starts with no key held.
        heldWith(button, false);
    }
}

TEST_F(SdlPad, AControllerUnpluggedWhileHeldHoldsNothing)
{
    // A is pressed, and the controller is then removed while it is held, with no release ever
    // sent.
    heldWith(SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    takeEvents();
    std::uint8_t keys[256] = {};
    sdl.readKeys(keys);
    // 0x39 is SPACE, the key of button A; it must not stay held once the controller is gone.
    EXPECT_EQ(keys[0x39], 0);
    // Closed here because joystick is null, which makes TearDown return before it closes the
    // input.
    sdl.closeInput();
}

TEST(PadKeys, TheTableHoldsTheDemosKeysOnce)
{
    std::set<std::string> keys;
    std::set<int> buttons;
    for (int i = 0; i < padKeyCount; ++i) {
        // Every entry's key number must have a name; the names must then be exactly the four demo
        // keys, and four distinct buttons must be used.
        ASSERT_NE(keyNameOfCode(padKeys[i].code), nullptr);
        keys.insert(keyNameOfCode(padKeys[i].code));
        buttons.insert(padKeys[i].button);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"SPACE", "R", "UP", "DOWN"}));
    EXPECT_EQ(buttons.size(), 4u);
}
