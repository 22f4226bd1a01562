// What a path holds when it is not a regular file, in words, for the POSIX file services.
#pragma once

#include <sys/types.h>

// "a directory", "a FIFO" and so on; "not a regular file" for a kind without a name here. The
// readers and the replacing writer name it when they refuse such a path.
const char* fileKindOf(mode_t mode);
