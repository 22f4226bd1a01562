// A build with no window backend: the headless one stands in, and windows cannot be made.
#include "platform/backend.h"

const PlatformBackend* windowBackend() { return &headlessBackend; }
