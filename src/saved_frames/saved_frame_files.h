// The files of --save-frame, --save-frames, --play and --record, checked together before anything starts.
#pragma once

#include <string>
#include <vector>

#include "saved_frames/frame_pattern.h"

// A file that the run reads or writes besides its frames: --play's, --record's.
struct RunFile {
    const char* option = "";  // "--play", "--record"
    std::string path;         // as given; made absolute and normal by the check
    bool written = false;     // the run writes it
};

// Makes every path and pattern absolute and normal, from the working directory (a run whose
// pattern loses its number that way and has one frame becomes a single frame), then refuses
// with the reason in error: one file named for two frames (under any spelling, links
// followed, a single frame or a frame of a run), a frame's file that is also one of files, or
// one of files written that another reads; a path where something other than a regular file
// is (a directory, a device, a FIFO), which is never replaced; and a file to write that
// cannot be made as its saving will make it (canReplaceFile: a folder missing or not ours to
// write in, a name too long), for a run its first frame and the last it reaches (lastFrame, 0
// when the run has no end). The same frame named twice for one file is harmless (a single
// frame named twice is kept once, and so is a run given twice, under any spelling). Runs of any length are checked without going through their
// names: only what exists in their folders is looked at. The program entry calls it before
// the window and the first frame.
bool checkRunFiles(std::vector<RunFile>* files, std::vector<SavedFrame>* savedFrames,
                   std::vector<SavedFrameRange>* savedRanges, std::int64_t lastFrame, std::string* error);
