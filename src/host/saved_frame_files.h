// The files of --save-frame, checked before anything starts.
#pragma once

#include <string>
#include <vector>

#include "host/engine.h"

// Makes every path absolute and normal, from the working directory, then refuses with the
// reason in error: one file named for two frames (under any spelling, links followed), and a
// path where something other than a regular file is (a directory, a device, a FIFO), which a
// frame never replaces. The program entry calls it before the window and the first frame.
bool checkSavedFrameFiles(std::vector<SavedFrame>* savedFrames, std::string* error);
