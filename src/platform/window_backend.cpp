// Whether this build has a window: each home's backend file defines windowBackend().
#include "platform/backend.h"
#include "platform/platform.h"

bool platformHasWindow() { return windowBackend() != &headlessBackend; }
