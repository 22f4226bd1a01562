// SDL's key table: its scan codes are the physical keys of our key numbers, by SDL's own names.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <map>
#include <string>

#include "key_table_check.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_keys.h"

// SDL's own name of a key, for our key names that differ from it by more than letter case
// and blanks. The keypad's digits are the rule "NUMPADn" for "Keypad n".
static const std::map<std::string, std::string> sdlNameOf = {
    {"MINUS", "-"}, {"EQUALS", "="}, {"LBRACKET", "["}, {"RBRACKET", "]"}, {"SEMICOLON", ";"},
    {"APOSTROPHE", "'"}, {"GRAVE", "`"}, {"BACKSLASH", "\\"}, {"COMMA", ","}, {"PERIOD", "."}, {"SLASH", "/"},
    {"LCONTROL", "Left Ctrl"}, {"RCONTROL", "Right Ctrl"}, {"LSHIFT", "Left Shift"},
    {"RSHIFT", "Right Shift"}, {"LALT", "Left Alt"}, {"RALT", "Right Alt"}, {"LWIN", "Left GUI"},
    {"RWIN", "Right GUI"}, {"APPS", "Application"}, {"SYSRQ", "PrintScreen"}, {"PGUP", "PageUp"},
    {"PGDN", "PageDown"}, {"MULTIPLY", "Keypad *"}, {"SUBTRACT", "Keypad -"}, {"ADD", "Keypad +"},
    {"DECIMAL", "Keypad ."}, {"DIVIDE", "Keypad /"}, {"NUMPADEQUALS", "Keypad ="},
    {"NUMPADENTER", "Keypad Enter"}, {"NUMPADCOMMA", "Keypad ,"},
};

// Upper case without blanks.
static std::string folded(const std::string& name)
{
    std::string result;
    for (unsigned char c : name)
        if (c != ' ') result += static_cast<char>(std::toupper(c));
    return result;
}

// Whether SDL's scan code is the physical key of our name.
static testing::AssertionResult sameKey(const std::string& ours, int scancode)
{
    std::string sdl = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    bool same = false;
    if (ours == "OEM102") {
        same = scancode == SDL_SCANCODE_NONUSBACKSLASH;  // the one key SDL gives no name
    } else if (auto alias = sdlNameOf.find(ours); alias != sdlNameOf.end()) {
        same = sdl == alias->second;
    } else if (ours.size() == 7 && ours.rfind("NUMPAD", 0) == 0) {
        same = sdl == "Keypad " + ours.substr(6);
    } else {
        same = !sdl.empty() && folded(sdl) == ours;
    }
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure() << ours << " is given SDL's scan code " << scancode << " '" << sdl << "'";
}

TEST(SdlKeys, TheTableIsCompleteAndEachScanCodeIsItsKey)
{
    for (int k = 0; k < scancodeKeyCount; ++k) {
        EXPECT_TRUE(scancodeKeys[k].scancode > SDL_SCANCODE_UNKNOWN && scancodeKeys[k].scancode < SDL_NUM_SCANCODES)
            << "scan code " << scancodeKeys[k].scancode;
    }
    expectCompleteKeyTable(
        scancodeKeys, scancodeKeyCount, [](const ScancodeKey& entry) { return std::to_string(entry.scancode); },
        [](const std::string& name, const ScancodeKey& entry) { return sameKey(name, entry.scancode); });
}

TEST(SdlKeys, TheNameCheckTellsKeysApart)
{
    // Neighbours and look-alikes that a slip in either table could swap.
    EXPECT_TRUE(sameKey("SUBTRACT", SDL_SCANCODE_KP_MINUS));
    EXPECT_FALSE(sameKey("SUBTRACT", SDL_SCANCODE_MINUS));
    EXPECT_FALSE(sameKey("MINUS", SDL_SCANCODE_KP_MINUS));
    EXPECT_FALSE(sameKey("RETURN", SDL_SCANCODE_KP_ENTER));
    EXPECT_FALSE(sameKey("NUMPADENTER", SDL_SCANCODE_RETURN));
    EXPECT_FALSE(sameKey("LCONTROL", SDL_SCANCODE_RCTRL));
    EXPECT_FALSE(sameKey("NUMPAD1", SDL_SCANCODE_1));
    EXPECT_FALSE(sameKey("1", SDL_SCANCODE_KP_1));
    EXPECT_FALSE(sameKey("DECIMAL", SDL_SCANCODE_PERIOD));
    EXPECT_FALSE(sameKey("OEM102", SDL_SCANCODE_BACKSLASH));
}
