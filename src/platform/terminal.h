// Whether standard error goes to a terminal, where progress is drawn in place.
#pragma once

// True when standard error is a terminal (a person watching), false for a file or a pipe.
bool sysErrorsToTerminal();
