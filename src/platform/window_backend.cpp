// What this build's window can do: each home's backend file defines windowBackend().
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

bool platformHasWindow() { return windowBackend() != &headlessBackend; }

const char* refusalOf(const PlatformBackend& backend, const char* option)
{
    for (const RefusedOption& refused : backend.refusedOptions) {
        // A null option matches no entry. Otherwise the reason of the first entry with that option
        // is returned.
        if (option != nullptr && std::strcmp(refused.option, option) == 0) return refused.reason;
    }
    return nullptr;
}

const char* platformRefusal(PlatformKind kind, const char* option)
{
    // Any kind other than platformWindow is checked against the headless backend's refusals.
    return refusalOf(kind == platformWindow ? *windowBackend() : headlessBackend, option);
}

bool platformPausesItself() { return backend().pausesItself; }

// A backend that gives no framesPerSecond function runs at 60.
int platformFramesPerSecond() { return backend().framesPerSecond != nullptr ? backend().framesPerSecond() : 60; }
