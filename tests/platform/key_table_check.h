// One check for every home's key table: complete against the key numbers' names, no key twice,
// and each entry the physical key of its number, looked at from both sides.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/keys.h"

// table[0..count) holds entries with a key number `code` (platform/keys.h) and a native key.
// nativeName(entry) writes the native key out (duplicates are found by it; messages show it);
// sameKey(name, entry) tells whether the entry's native key is the physical key of our name.
template <typename Entry, typename NativeName, typename SameKey>
void expectCompleteKeyTable(const Entry* table, int count, NativeName nativeName, SameKey sameKey)
{
    // From our names: each key number in the table exactly once, with its own native key.
    EXPECT_EQ(count, keyNameCount) << "entries in the table against key names";
    for (int i = 0; i < keyNameCount; ++i) {
        const KeyName& key = keyNames[i];
        int found = 0;
        for (int k = 0; k < count; ++k) {
            if (table[k].code != key.code) continue;
            ++found;
            EXPECT_TRUE(sameKey(std::string(key.name), table[k]));
        }
        EXPECT_EQ(found, 1) << key.name << " appears " << found << " times in the table";
    }
    // From the table: every native key once, every key number once and one that has a name.
    std::set<std::string> natives;
    std::set<int> codes;
    for (int k = 0; k < count; ++k) {
        const Entry& entry = table[k];
        std::string native = nativeName(entry);
        SCOPED_TRACE(testing::Message() << "native key " << native << ", key number " << int{entry.code});
        EXPECT_TRUE(natives.insert(native).second) << "a native key twice";
        EXPECT_TRUE(codes.insert(int{entry.code}).second) << "a key number twice";
        const char* name = keyNameOfCode(entry.code);
        if (name == nullptr) {
            ADD_FAILURE() << "a key number that the key table does not have";
            continue;
        }
        EXPECT_TRUE(sameKey(std::string(name), entry));
    }
}
