// A run played from a replay or recorded into one: the keys of each frame, its picture's checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/replay_file.h"
#include "platform/backbuffer.h"

struct CommandLine;
struct Engine;

struct ReplayRun {
    bool playing = false;             // --play: keys from the replay, checksums compared
    bool recording = false;           // --record: keys and checksums kept for the file
    bool holdDifference = false;      // a window stays on the first differing frame
    Replay played;                    // what --play read
    Replay recorded;                  // what --record writes when the run ends
    std::string recordPath;           // absolute
    bool playedDown[256] = {};        // the played keys down on the last frame
    bool recordedDown[256] = {};      // the recorded keys down on the last frame
    std::size_t nextChange = 0;       // the first change of played not yet applied
    std::int64_t differingFrame = 0;  // the first frame that differed, 0 while none has
    std::int64_t checkedFrames = 0;   // frames compared so far
    std::int64_t frameLimit = 0;      // --frames, 0 when not given

    // Sets the key state of the frame (counted from 1): played keys replace the device's,
    // recorded ones are noted where they change.
    void takeKeys(std::int64_t frame, std::uint8_t keyState[256]);
    // Takes the checksum of the frame about to be presented; false when it is the first that
    // differs from the played one (its line is written to standard error then).
    bool checkFrame(std::int64_t frame, const BackBuffer& picture);
};

// Reads --play's replay (from the working directory, before any other is entered), if any,
// and lowers lastFrame (the run's last frame, 0 for none) to its length, where frames to save
// must fit. Returns 0, or 2 after writing why the replay cannot be played to standard error.
int readPlayedReplay(const CommandLine& commandLine, std::int64_t* lastFrame);
// Sets the engine to play what readPlayedReplay read, ending after its last frame, and to
// record into recordPath (absolute, checked; empty for no recording).
void startReplayRun(const CommandLine& commandLine, const std::string& recordPath, Engine* engine);
// After the assets (files, as the program's parts name them) are loaded: throws Err when a played
// replay was made with other assets, and notes their digest for a recording.
void checkReplayAssets(const std::vector<std::string>& assets);
// After the run: writes the verdict of a played replay and the recorded file; returns the
// status, made 1 by a difference, a replay not played to its end or a file not written.
int finishReplay(std::int64_t presentedFrames, int status);

// The run of this program, when --play or --record was given.
extern ReplayRun replayRun;
