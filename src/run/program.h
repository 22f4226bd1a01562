// The program's start and end around the engine: options, window, device, scene, loop.
#pragma once

#include <string>
#include <vector>

#include "host/engine.h"
#include "host/scene_state.h"

// What the entry starts between the device and the loop.
struct ProgramParts {
    void (*load)();       // builds the tables and loads the scene; throws Err on a failure
    FrameCallback frame;  // one frame of the scene
    // The files load reads, relative to the working directory. When the working directory has
    // none of them and no --data is given, the installed data folders are searched for them;
    // empty: no search, the working directory is used as it is.
    std::vector<std::string> assets;
    // The scene's state, taken and put back, so that a played replay can land on any frame;
    // without it a replay plays straight through.
    SceneStates states;
};

// The run in three steps, for a host that owns the main loop (a browser's animation callback).
// programStart reads the options, makes the window and the device and loads; false when the
// program is already done, with its exit status in status (0 after --help, 1 after an error
// box, 2 for a bad command line).
bool programStart(int argc, char** argv, const ProgramParts& parts, int* status);
// One pass of the loop (Engine::runPass); false once the window has closed.
bool programPass();
// After the last pass: releases the input, prints the --bench report, checks the saved frames;
// returns the exit status.
int programFinish();

// Runs the program on theEngine as main would: reads the options, makes the window and the
// device, loads, loops until the window closes (start, then
// sysRunLoop with pass and finish). Returns the exit status: the loop's code, 1
// after an error box or a frame that could not be saved, 2 for a bad command line.
int programMain(int argc, char** argv, const ProgramParts& parts);
