// Key numbers of the scan codes that Windows gives with its key messages; written without
// windows.h, so that anything may read the table.
#pragma once

#include <cstdint>

struct ScanCodeKey {
    std::uint16_t scan;  // the scan code of lParam's bits 16-23, 0xE000 added for the extended flag (bit 24)
    std::uint8_t code;   // its key number (platform/keys.h)
};

// Every key of the standard keyboard, in key-number order. Nearly every key number is its
// scan code with 0x80 for the extended flag; the table names the exceptions too.
extern const ScanCodeKey scanCodeKeys[];
extern const int scanCodeKeyCount;

// The key number of a key message's scan code and extended flag; 0 for a code that is no key
// of ours (such as the shift that Windows sends with the arrows while Num Lock is on).
int keyOfScanCode(unsigned scan, bool extended);
