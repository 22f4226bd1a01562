// The program's version: the one source file that the build gives it to.
#include "run/version.h"

#ifndef VORTAN_VERSION
#define VORTAN_VERSION "unknown"
#endif

const char* programVersion() { return VORTAN_VERSION; }
