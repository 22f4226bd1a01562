// Which frame numbers of runs of saved frames give a name, and which two runs share one.
#pragma once

#include <cstdint>
#include <string>

#include "saved_frames/frame_pattern.h"

// The frame of the run whose file name is name: true with it in frame when name is the run's
// pattern with one of the run's numbers put in as framePath puts it; false otherwise.
bool frameOfName(const SavedFrameRange& run, const std::string& name, std::int64_t* frame);

// True when a frame of run a and a different frame of run b would get the same file name, with
// the first such pair in frameA and frameB; the same frame under the same name in both is
// harmless and not counted. Works on the patterns' text and the number ranges alone, however
// long the runs are.
bool sharedFrameName(const SavedFrameRange& a, const SavedFrameRange& b, std::int64_t* frameA, std::int64_t* frameB);
