// The page's key table: its KeyboardEvent.code names are the physical keys of our key numbers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "key_table_check.h"
#include "platform/keys.h"
#include "platform/web/web_keys.h"

// The KeyboardEvent.code of our key names that differ from it by more than letter case; letters
// are "Key" and the letter, digits "Digit" and the digit.
static const std::map<std::string, std::string> eventCodeOf = {
    {"EQUALS", "Equal"}, {"LBRACKET", "BracketLeft"}, {"RBRACKET", "BracketRight"}, {"RETURN", "Enter"},
    {"LCONTROL", "ControlLeft"}, {"RCONTROL", "ControlRight"}, {"APOSTROPHE", "Quote"}, {"GRAVE", "Backquote"},
    {"LSHIFT", "ShiftLeft"}, {"RSHIFT", "ShiftRight"}, {"LALT", "AltLeft"}, {"RALT", "AltRight"},
    {"MULTIPLY", "NumpadMultiply"}, {"SUBTRACT", "NumpadSubtract"}, {"ADD", "NumpadAdd"},
    {"DECIMAL", "NumpadDecimal"}, {"DIVIDE", "NumpadDivide"}, {"NUMPADEQUALS", "NumpadEqual"},
    {"OEM102", "IntlBackslash"}, {"SYSRQ", "PrintScreen"}, {"PGUP", "PageUp"}, {"PGDN", "PageDown"},
    {"UP", "ArrowUp"}, {"DOWN", "ArrowDown"}, {"LEFT", "ArrowLeft"}, {"RIGHT", "ArrowRight"},
    {"LWIN", "MetaLeft"}, {"RWIN", "MetaRight"}, {"APPS", "ContextMenu"},
};

// Each byte goes through unsigned char, so bytes above 0x7F never reach toupper as negative
// values.
static std::string upper(const std::string& text)
{
    std::string result;
    for (unsigned char c : text) result += static_cast<char>(std::toupper(c));
    return result;
}

// Whether the page's code is the physical key of our name.
static testing::AssertionResult sameKey(const std::string& ours, const std::string& code)
{
    bool same = false;
    // The alias table is tried first, so a name that has a listed code is never matched by the
    // rules below.
    if (auto alias = eventCodeOf.find(ours); alias != eventCodeOf.end()) {
        same = code == alias->second;
    } else if (ours.size() == 1 && std::isupper(static_cast<unsigned char>(ours[0]))) {
        // Reached for a single capital letter: "A" matches only "KeyA", so "a" is refused.
        same = code == "Key" + ours;
    } else if (ours.size() == 1 && std::isdigit(static_cast<unsigned char>(ours[0]))) {
        // Reached for a single digit: "1" matches "Digit1", never "Numpad1".
        same = code == "Digit" + ours;
    } else {
        // Any other name must equal the code upper-cased, and the code must not be a letter or
        // digit code: "NUMPAD1" matches "Numpad1" but not "Digit1", and without the exclusion a
        // name "KEYA" would match "KeyA".
        same = upper(code) == ours && code.rfind("Key", 0) != 0 && code.rfind("Digit", 0) != 0;
    }
    if (same) return testing::AssertionSuccess();
    // The message names our key and the code it was given; the fault test below searches for this
    // text.
    return testing::AssertionFailure() << ours << " is given the page's code " << code;
}

// These adapters hand the shared check each entry's native name and the comparison above.
static std::string nativeName(const PageKey& entry) { return entry.eventCode; }
static testing::AssertionResult samePageKey(const std::string& name, const PageKey& entry) { return sameKey(name, entry.eventCode); }

TEST(WebKeys, TheTableIsCompleteAndEachCodeIsItsKey)
{
    expectCompleteKeyTable(pageKeys, pageKeyCount, nativeName, samePageKey);
}

TEST(WebKeys, EachCodeGivesItsKeyNumber)
{
    // Every entry's code must lead back to its own key number; the remaining checks show that the
    // look-up is case-exact and gives 0 for an unknown, empty or null code.
    for (int k = 0; k < pageKeyCount; ++k) EXPECT_EQ(keyOfEventCode(pageKeys[k].eventCode), pageKeys[k].code);
    EXPECT_EQ(keyOfEventCode("ArrowUp"), 0xC8);
    EXPECT_EQ(keyOfEventCode("arrowup"), 0) << "codes are compared exactly";
    EXPECT_EQ(keyOfEventCode("Fn"), 0);
    EXPECT_EQ(keyOfEventCode(""), 0);
    EXPECT_EQ(keyOfEventCode(nullptr), 0);
}

TEST(WebKeys, TheNameCheckTellsKeysApart)
{
    EXPECT_TRUE(sameKey("SUBTRACT", "NumpadSubtract"));
    EXPECT_FALSE(sameKey("SUBTRACT", "Minus"));
    EXPECT_FALSE(sameKey("MINUS", "NumpadSubtract"));
    EXPECT_FALSE(sameKey("RETURN", "NumpadEnter"));
    EXPECT_FALSE(sameKey("NUMPADENTER", "Enter"));
    EXPECT_FALSE(sameKey("LCONTROL", "ControlRight"));
    EXPECT_FALSE(sameKey("NUMPAD1", "Digit1"));
    EXPECT_FALSE(sameKey("1", "Numpad1"));
    EXPECT_FALSE(sameKey("DECIMAL", "Period"));
    EXPECT_FALSE(sameKey("OEM102", "Backslash"));
    EXPECT_FALSE(sameKey("A", "a"));
}

// The shared check itself, on copies of the page's table with one fault each: what it reports.
static std::string failuresOn(const std::vector<PageKey>& table)
{
    testing::TestPartResultArray results;
    {
        // The fake reporter, scoped to this block and this thread, collects the shared check's
        // failures in results instead of failing the running test; it is restored when the block
        // ends, before the messages are read.
        testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                           &results);
        expectCompleteKeyTable(table.data(), static_cast<int>(table.size()), nativeName, samePageKey);
    }
    std::string text;
    // Each failure becomes one line, so an empty string means the check found nothing.
    for (int i = 0; i < results.size(); ++i) text += std::string(results.GetTestPartResult(i).message()) + "\n";
    return text;
}

TEST(KeyTableCheck, FindsAMissingADoubledAndASwappedKey)
{
    const std::vector<PageKey> whole(pageKeys, pageKeys + pageKeyCount);
    // The untouched table must report nothing, so each message found below can only come from its
    // own fault.
    EXPECT_EQ(failuresOn(whole), "");
    struct Fault {
        const char* reported;
        void (*make)(std::vector<PageKey>& table);
    };
    // Each fault pairs a change to a copy with a piece of the message it must cause; dropping the
    // last entry must report APPS missing, and swapping two entries' key numbers must show through
    // sameKey's message.
    const Fault faults[] = {
        {"APPS appears 0 times", [](std::vector<PageKey>& table) { table.pop_back(); }},
        {"a key number twice", [](std::vector<PageKey>& table) { table[1].code = table[2].code; }},
        {"a native key twice", [](std::vector<PageKey>& table) { table[3].eventCode = table[4].eventCode; }},
        {"5 is given the page's code Digit6", [](std::vector<PageKey>& table) { std::swap(table[5].code, table[6].code); }},
        {"a key number that the key table does not have", [](std::vector<PageKey>& table) { table[0].code = 0x54; }},
    };
    for (const Fault& fault : faults) {
        // Each fault starts from a fresh copy, so faults never add up.
        std::vector<PageKey> table = whole;
        fault.make(table);
        std::string failures = failuresOn(table);
        // Only a piece of the text is searched for, since one fault may cause more than one
        // failure.
        EXPECT_NE(failures.find(fault.reported), std::string::npos) << fault.reported << " not in:\n" << failures;
    }
}
