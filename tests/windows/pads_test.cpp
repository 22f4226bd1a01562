// Game pads through XInput, with a stand-in for the system's call: which buttons hold which
// keys, pads that come and go, and systems without XInput.
#include <gtest/gtest.h>

#include <windows.h>
#include <xinput.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/keys.h"
#include "platform/win32/win32_pads.h"

// The stand-in's pads: a slot with connected set answers with its buttons.
struct StandInPad {
    bool connected;
    WORD buttons;
};
static StandInPad standIn[4];
static int calls[4];

static unsigned long __stdcall standInState(unsigned long slot, _XINPUT_STATE* state)
{
    if (slot >= 4) return ERROR_BAD_ARGUMENTS;
    ++calls[slot];
    if (!standIn[slot].connected) return ERROR_DEVICE_NOT_CONNECTED;
    std::memset(state, 0, sizeof *state);
    state->Gamepad.wButtons = standIn[slot].buttons;
    return ERROR_SUCCESS;
}

class Pads : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(standIn, 0, sizeof standIn);
        std::memset(calls, 0, sizeof calls);
        usePadStateCall(standInState);
    }
    void TearDown() override { usePadStateCall(nullptr); }

    // The keys held after one read, with nothing held before.
    static std::vector<int> heldKeys()
    {
        std::uint8_t keys[256] = {};
        addPadKeys(keys);
        std::vector<int> held;
        for (int code = 0; code < 256; ++code) {
            if (keys[code] == 0x80) held.push_back(code);
            else if (keys[code] != 0) ADD_FAILURE() << "key " << code << " is " << int(keys[code]);
        }
        return held;
    }
};

TEST_F(Pads, ButtonsHoldTheirKeysOnAnySlot)
{
    struct Case {
        int slot;
        WORD buttons;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {0, XINPUT_GAMEPAD_A, {keySpace}},
        {1, XINPUT_GAMEPAD_B, {keyR}},
        {2, XINPUT_GAMEPAD_DPAD_UP, {keyUp}},
        {3, XINPUT_GAMEPAD_DPAD_DOWN, {keyDown}},
        {0, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_UP, {keySpace, keyUp}},
        // Buttons without a key, the sticks' clicks and the shoulders included, hold nothing.
        {1, XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_BACK | XINPUT_GAMEPAD_DPAD_LEFT |
                XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_LEFT_THUMB | XINPUT_GAMEPAD_RIGHT_SHOULDER, {}},
    };
    for (const Case& test : cases) {
        SetUp();
        standIn[test.slot] = {true, test.buttons};
        std::vector<int> keys = test.keys;
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(heldKeys(), keys) << "slot " << test.slot << ", buttons " << std::hex << test.buttons;
    }
}

TEST_F(Pads, TwoPadsAddUpAndNeverReleaseTheKeyboardsKeys)
{
    standIn[0] = {true, XINPUT_GAMEPAD_A};
    standIn[3] = {true, XINPUT_GAMEPAD_B};
    std::uint8_t keys[256] = {};
    keys[keyUp] = 0x80;  // held on the keyboard
    addPadKeys(keys);
    EXPECT_EQ(keys[keySpace], 0x80);
    EXPECT_EQ(keys[keyR], 0x80);
    EXPECT_EQ(keys[keyUp], 0x80);
    EXPECT_EQ(keys[keyDown], 0);
}

TEST_F(Pads, APadPluggedInIsSeenWithinASecondAndEmptySlotsAreSpared)
{
    EXPECT_TRUE(heldKeys().empty());
    standIn[2] = {true, XINPUT_GAMEPAD_DPAD_DOWN};
    int reads = 1;
    while (heldKeys().empty() && reads < 60) ++reads;
    EXPECT_LT(reads, 60) << "a pad plugged in is found within a second of frames at 60 a second";
    EXPECT_LT(calls[0], 10) << "the empty slots are not asked every frame";
    standIn[2].connected = false;
    EXPECT_TRUE(heldKeys().empty()) << "a pad pulled out holds nothing";
}

TEST(PadLibraries, NoXInputMeansNoPadsAndNoError)
{
    const wchar_t* const missing[] = {L"vortan-no-such-xinput.dll", L"vortan-nor-this.dll"};
    EXPECT_EQ(loadPadStateCall(missing, 2), nullptr);
    usePadStateCall(nullptr);
    std::uint8_t keys[256] = {};
    addPadKeys(keys);
    EXPECT_EQ(std::count(keys, keys + 256, 0), 256);
    // The fallback is taken when the first library is missing; the system's call answers.
    const wchar_t* const fallback[] = {L"vortan-no-such-xinput.dll", L"xinput1_4.dll", L"xinput9_1_0.dll"};
    PadStateCall call = loadPadStateCall(fallback, 3);
    ASSERT_NE(call, nullptr);
    XINPUT_STATE state{};
    unsigned long answer = call(0, &state);
    EXPECT_TRUE(answer == ERROR_SUCCESS || answer == ERROR_DEVICE_NOT_CONNECTED) << answer;
}
