// A run played from a replay or recorded into one: the keys of each frame, its picture's checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "platform/backbuffer.h"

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
    std::int64_t checkedFrames = 0;   // frames compared so far: every one up to this
    std::string program;              // this program's version, named when a played frame differs
    // --play-link: played has no checksum of each frame; the digest of all of them stands for
    // them, checked once the last frame is drawn.
    bool linked = false;
    std::int64_t linkFrames = 0;       // the link's frame count
    std::uint64_t linkDigest = 0;      // the link's digest of its frames' checksums
    std::uint64_t drawnDigest = 0;     // the same digest of the frames drawn so far (checkedFrames)

    // How many frames the played run has.
    std::int64_t playedFrames() const;

    // Played: the replay's keys of the frame (counted from 1) replace the device's.
    void playKeys(std::int64_t frame, std::uint8_t keyState[256]);
    // Recording: the frame's keys are noted where they change. The loop calls it once it has
    // taken its own keys (P, Pause) out of the state, so that they stay out of the recording.
    void recordKeys(std::int64_t frame, const std::uint8_t keyState[256]);
    // Takes the checksum of the frame about to be presented; false when it is the first that
    // differs from the played one (its line is written to standard error then). A link's frames
    // are taken into their digest in order, each once; false at its last frame when the digest
    // differs.
    bool checkFrame(std::int64_t frame, const BackBuffer& picture);

private:
    bool checkLinkedFrame(std::int64_t frame, std::uint64_t checksum);
};

// The run of this program, when --play or --record was given.
extern ReplayRun replayRun;
