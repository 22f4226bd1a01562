// The Windows key table against ours, and the device names that Windows keeps; both are
// written without windows.h and checked on every build.
#include <gtest/gtest.h>

#include <set>

#include "platform/keys.h"
#include "platform/win32/device_names.h"
#include "platform/win32/win32_keys.h"

TEST(Win32Keys, EveryKeyNumberHasOneScanCodeAndEveryScanCodeOneKey)
{
    // The counts must match first, so the later check that each named key appears once also means
    // that no entry is extra.
    ASSERT_EQ(scanCodeKeyCount, keyNameCount);
    std::set<int> scans, codes;
    for (int k = 0; k < scanCodeKeyCount; ++k) {
        const ScanCodeKey& entry = scanCodeKeys[k];
        SCOPED_TRACE(testing::Message() << std::hex << "scan code 0x" << entry.scan << ", key number 0x" << int{entry.code});
        EXPECT_TRUE(scans.insert(entry.scan).second) << "a scan code twice";
        EXPECT_TRUE(codes.insert(entry.code).second) << "a key number twice";
        EXPECT_NE(keyNameOfCode(entry.code), nullptr) << "a key number that the key table does not have";
        // The entry's scan is split the way the look-up takes it: its low byte, and whether any of
        // its 0xE000 bits is set, as the extended flag.
        EXPECT_EQ(keyOfScanCode(entry.scan & 0xFF, (entry.scan & 0xE000) != 0), entry.code) << "the look-up";
    }
    // Each of our named keys must have exactly one entry.
    for (int i = 0; i < keyNameCount; ++i) EXPECT_EQ(codes.count(keyNames[i].code), 1u) << keyNames[i].name;
}

TEST(Win32Keys, AllButTheNamedExceptionsFollowTheExtendedFlagRule)
{
    // Num Lock comes extended and Pause not, the keypad's equals and comma have codes of their own.
    const std::set<int> exceptions = {0x45, 0xC5, 0x8D, 0xB3};
    for (int k = 0; k < scanCodeKeyCount; ++k) {
        const ScanCodeKey& entry = scanCodeKeys[k];
        // The rule is the low byte, plus 0x80 when extended: a scan of 0xE048 gives 0x48 | 0x80 =
        // 0xC8.
        int rule = (entry.scan & 0xFF) | ((entry.scan & 0xE000) != 0 ? 0x80 : 0);
        // The exceptions must break the rule, so the set names exactly the entries that do.
        if (exceptions.count(entry.code) == 0) EXPECT_EQ(rule, entry.code) << keyNameOfCode(entry.code);
        else EXPECT_NE(rule, entry.code) << keyNameOfCode(entry.code);
    }
}

TEST(Win32Keys, TheKeysOfTheDemoAndTheOddOnes)
{
    const struct {
        unsigned scan;
        bool extended;
        const char* key;  // null: no key of ours
    } cases[] = {
        {0x48, true, "UP"},       {0x48, false, "NUMPAD8"}, {0x50, true, "DOWN"},   {0x39, false, "SPACE"},
        {0x13, false, "R"},       {0x01, false, "ESCAPE"},  {0x1C, true, "NUMPADENTER"}, {0x1C, false, "RETURN"},
        {0x45, true, "NUMLOCK"},  {0x45, false, "PAUSE"},   {0x46, true, "PAUSE"},  {0x37, true, "SYSRQ"},
        {0x54, false, "SYSRQ"},   {0x37, false, "MULTIPLY"}, {0x2A, true, nullptr}, {0x00, false, nullptr},
        {0x7F, false, nullptr},
    };
    // A null key expects 0, the look-up's answer for a scan with no key of ours; every other scan
    // must give the key named.
    for (const auto& c : cases) {
        int code = keyOfScanCode(c.scan, c.extended);
        if (c.key == nullptr) EXPECT_EQ(code, 0) << std::hex << c.scan;
        else EXPECT_STREQ(keyNameOfCode(code), c.key) << std::hex << c.scan << (c.extended ? " extended" : "");
    }
}

TEST(Win32DeviceNames, DevicesInAnyFolderAndCaseButNotLookAlikes)
{
    for (const char* device : {"NUL", "nul", "CON", "con.png", "folder/COM1", "C:\\frames\\lpt9.png", "aux .txt",
                               "PRN", "CONIN$", "conout$", "C:nul", "\\\\.\\PhysicalDrive0", "//./COM3"}) {
        EXPECT_TRUE(isDeviceName(device)) << device;
    }
    // Look-alikes are refused: other digits or none, a device name inside a longer name, a device
    // name used as a folder, non-ASCII names, and the empty name.
    for (const char* file : {"null", "NUL1", "COM0", "COM10", "LPT", "frames/nul-frame.png", "my.nul", "console.png",
                             "", "CON/frame.png", "données/frame.png", "データ"}) {
        EXPECT_FALSE(isDeviceName(file)) << file;
    }
}
