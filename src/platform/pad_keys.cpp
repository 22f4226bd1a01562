// The keys that the game pad's buttons hold.
#include "platform/pad_keys.h"

const PadKey padKeys[] = {
    {padSouth, 0x39},  // SPACE
    {padEast, 0x13},   // R
    {padUp, 0xC8},     // UP
    {padDown, 0xD0},   // DOWN
};
const int padKeyCount = sizeof padKeys / sizeof padKeys[0];
