// Key numbers of the 256-byte key state (the classic PC keyboard scan-code numbering) and names.
#pragma once

// The key numbers that code names (the demo's keys, Escape, the arrows that scroll a page).
// The digits' keys run from key1 (0x02) to key9 (0x0A), then key0 (0x0B).
enum KeyNumber : int {
    keyEscape = 0x01,
    key1 = 0x02,
    key5 = 0x06,
    key9 = 0x0A,
    key0 = 0x0B,
    keyEquals = 0x0D,
    keyBackspace = 0x0E,
    keyR = 0x13,
    keyP = 0x19,
    keyLeftBracket = 0x1A,
    keyRightBracket = 0x1B,
    keyLeftShift = 0x2A,
    keyComma = 0x33,
    keyPeriod = 0x34,
    keyRightShift = 0x36,
    keySpace = 0x39,
    keyPause = 0xC5,
    keyHome = 0xC7,
    keyUp = 0xC8,
    keyLeft = 0xCB,
    keyRight = 0xCD,
    keyEnd = 0xCF,
    keyDown = 0xD0,
};

struct KeyName {
    const char* name;  // upper case, as given on the command line
    int code;          // 1..255
};

// Every key of the standard keyboard, in key-number order.
extern const KeyName keyNames[];
extern const int keyNameCount;

// The key number of a name, in any letter case; 0 for a name that is not in the table.
int keyCodeOfName(const char* name);
// The name of a key number; null for a number that is not in the table.
const char* keyNameOfCode(int code);
