// Key numbers of the 256-byte key state (the classic PC keyboard scan-code numbering) and names.
#pragma once

// The key numbers that code names (the demo's keys, Escape, the arrows that scroll a page).
enum KeyNumber : int {
    keyEscape = 0x01,
    keyR = 0x13,
    keyP = 0x19,
    keySpace = 0x39,
    keyPause = 0xC5,
    keyUp = 0xC8,
    keyLeft = 0xCB,
    keyRight = 0xCD,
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
