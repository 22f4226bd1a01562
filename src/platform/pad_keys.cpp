// The keys that the game pad's buttons hold.
#include "platform/pad_keys.h"

#include "platform/keys.h"

const PadKey padKeys[] = {
    {padSouth, keySpace},
    {padEast, keyR},
    {padUp, keyUp},
    {padDown, keyDown},
};
const int padKeyCount = sizeof padKeys / sizeof padKeys[0];
