// Asking the system whether standard error is a terminal.
#include "platform/terminal.h"

#ifdef _WIN32
#include <io.h>
bool sysErrorsToTerminal() { return _isatty(2) != 0; }
#else
#include <unistd.h>
bool sysErrorsToTerminal() { return isatty(2) != 0; }
#endif
