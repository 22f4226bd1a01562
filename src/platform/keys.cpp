// The table of key numbers and their names.
#include "platform/keys.h"

#include <cctype>

// Entries run in ascending key-number order, and every name is upper case; sameName depends on
// that, because it folds only the name it is asked about. Numbers with no entry, such as 0x54 and
// 0x55, make keyNameOfCode return null.
const KeyName keyNames[] = {
    {"ESCAPE", keyEscape}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06},
    {"6", 0x07}, {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"MINUS", 0x0C},
    {"EQUALS", 0x0D}, {"BACKSPACE", 0x0E}, {"TAB", 0x0F}, {"Q", 0x10}, {"W", 0x11},
    {"E", 0x12}, {"R", keyR}, {"T", 0x14}, {"Y", 0x15}, {"U", 0x16}, {"I", 0x17},
    {"O", 0x18}, {"P", 0x19}, {"LBRACKET", 0x1A}, {"RBRACKET", 0x1B}, {"RETURN", 0x1C},
    {"LCONTROL", 0x1D}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"SEMICOLON", 0x27},
    {"APOSTROPHE", 0x28}, {"GRAVE", 0x29}, {"LSHIFT", 0x2A}, {"BACKSLASH", 0x2B},
    {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30}, {"N", 0x31},
    {"M", 0x32}, {"COMMA", 0x33}, {"PERIOD", 0x34}, {"SLASH", 0x35}, {"RSHIFT", 0x36},
    {"MULTIPLY", 0x37}, {"LALT", 0x38}, {"SPACE", keySpace}, {"CAPSLOCK", 0x3A}, {"F1", 0x3B},
    {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
    {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"NUMLOCK", 0x45}, {"SCROLLLOCK", 0x46},
    {"NUMPAD7", 0x47}, {"NUMPAD8", 0x48}, {"NUMPAD9", 0x49}, {"SUBTRACT", 0x4A},
    {"NUMPAD4", 0x4B}, {"NUMPAD5", 0x4C}, {"NUMPAD6", 0x4D}, {"ADD", 0x4E}, {"NUMPAD1", 0x4F},
    {"NUMPAD2", 0x50}, {"NUMPAD3", 0x51}, {"NUMPAD0", 0x52}, {"DECIMAL", 0x53},
    {"OEM102", 0x56}, {"F11", 0x57}, {"F12", 0x58}, {"F13", 0x64}, {"F14", 0x65},
    {"F15", 0x66}, {"NUMPADEQUALS", 0x8D}, {"NUMPADENTER", 0x9C}, {"RCONTROL", 0x9D},
    {"NUMPADCOMMA", 0xB3}, {"DIVIDE", 0xB5}, {"SYSRQ", 0xB7}, {"RALT", 0xB8}, {"PAUSE", 0xC5},
    {"HOME", 0xC7}, {"UP", keyUp}, {"PGUP", 0xC9}, {"LEFT", keyLeft}, {"RIGHT", keyRight},
    {"END", 0xCF}, {"DOWN", keyDown}, {"PGDN", 0xD1}, {"INSERT", 0xD2}, {"DELETE", 0xD3},
    {"LWIN", 0xDB}, {"RWIN", 0xDC}, {"APPS", 0xDD},
};
// The count comes from the array's size, so a new entry updates it. Other files see keyNames with
// no bound and cannot use sizeof on it themselves.
const int keyNameCount = sizeof keyNames / sizeof keyNames[0];

// Folds a to upper case and compares it with b unchanged. The loop stops at the end of either
// string, and the final test checks that both ended together: "F1" against "F10" stops with *a at
// '\0' and *b at '1', so it is false.
static bool sameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // The cast to unsigned char keeps toupper defined for bytes above 0x7F.
        if (std::toupper(static_cast<unsigned char>(*a)) != static_cast<unsigned char>(*b)) return false;
    }
    return *a == *b;
}

int keyCodeOfName(const char* name)
{
    // Null gets 0, the same answer as an unknown name; 0 is never a key's code, since codes run
    // from 1 to 255.
    if (name == nullptr) return 0;
    for (const KeyName& key : keyNames) {
        if (sameName(name, key.name)) return key.code;
    }
    return 0;
}

// Walks the whole table and returns the first entry with that code; 0 and numbers above 255 find
// none.
const char* keyNameOfCode(int code)
{
    for (const KeyName& key : keyNames) {
        if (key.code == code) return key.name;
    }
    return nullptr;
}
