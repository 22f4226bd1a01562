// The command line where the system already gives it as UTF-8 (POSIX, the browser).
#include "platform/sys.h"

char** sysProgramArguments(int*, char** argv) { return argv; }
