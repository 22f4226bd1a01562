// Asking the system for less motion, where it has no such setting that the program reads.
#include "platform/sys.h"

bool sysLessMotionWanted() { return false; }
