// Where the program's own texts always have a place (standard output, standard error): no box.
#include "platform/sys.h"

bool sysTextBox(const char*, bool) { return false; }
