// The files of --save-frame and --save-frames, checked together before anything starts.
#pragma once

#include <string>
#include <vector>

#include "host/engine.h"
#include "host/frame_pattern.h"

// Makes every path and pattern absolute and normal, from the working directory (a run whose
// pattern loses its number that way and has one frame becomes a single frame), then refuses
// with the reason in error: one file named for two frames (under any spelling, links
// followed, a single frame or a frame of a run), and a path where something other than a
// regular file is (a directory, a device, a FIFO), which a frame never replaces. The same
// frame named twice for one file is harmless (a single frame named twice is kept once). Runs of any length are checked
// without going through their names: only what exists in their folders is looked at. The
// program entry calls it before the window and the first frame.
bool checkSavedFrameFiles(std::vector<SavedFrame>* savedFrames, std::vector<SavedFrameRange>* savedRanges,
                          std::string* error);
