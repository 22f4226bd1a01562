// The program's phase timer.
#include "host/phase_timer.h"

PhaseTimer phaseTimer;
