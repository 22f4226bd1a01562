// The program's start and end around the engine: options, window, device, scene, loop.
#pragma once

#include "host/engine.h"

// What the entry starts between the device and the loop.
struct ProgramParts {
    void (*load)();       // builds the tables and loads the scene; throws Err on a failure
    FrameCallback frame;  // one frame of the scene
};

// Runs the program on theEngine as main would: reads the options, makes the window and the
// device, loads, loops until the window closes. Returns the exit status: the loop's code, 1
// after an error box or a frame that could not be saved, 2 for a bad command line.
int programMain(int argc, char** argv, const ProgramParts& parts);
