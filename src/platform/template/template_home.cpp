// This build's window backend, when the template is the home (-DVORTAN_HOME=template).
#include "platform/backend.h"

const PlatformBackend* windowBackend() { return &templateBackend; }
