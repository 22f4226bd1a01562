// A played or recorded run, frame by frame: keys in or out of a replay, each frame checked.
#include "replay/replay_run.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "replay/replay_checksum.h"

ReplayRun replayRun;

void ReplayRun::playKeys(std::int64_t frame, std::uint8_t keyState[256])
{
    if (!playing) return;
    // Changes are in frame order and nextChange only moves forward, so frames must come in
    // increasing order with none skipped: a skipped frame's changes stay unapplied and hold back
    // every later change.
    for (; nextChange < played.changes.size() && played.changes[nextChange].frame == frame; ++nextChange) {
        playedDown[played.changes[nextChange].code] = played.changes[nextChange].down;
    }
    // The whole state is replaced, so the device's own keys have no effect; 0x80 is the down bit
    // that recordKeys reads.
    for (int code = 0; code < 256; ++code) keyState[code] = playedDown[code] ? 0x80 : 0;
}

void ReplayRun::recordKeys(std::int64_t frame, const std::uint8_t keyState[256])
{
    if (!recording) return;
    // Code 0 is never recorded, as the reader refuses key codes below 1.
    for (int code = 1; code < 256; ++code) {
        bool isDown = (keyState[code] & 0x80) != 0;
        if (isDown == recordedDown[code]) continue;
        recordedDown[code] = isDown;
        recorded.changes.push_back(ReplayKeyChange{frame, code, isDown});
    }
}

std::int64_t ReplayRun::playedFrames() const
{
    return linked ? linkFrames : static_cast<std::int64_t>(played.checksums.size());
}

// A link's frame: taken into the digest when it is the next one; the last one judges them all.
bool ReplayRun::checkLinkedFrame(std::int64_t frame, std::uint64_t checksum)
{
    // The digest folds each frame once, in order: with checkedFrames at 2, only frame 3 is taken,
    // and a repeated or skipped frame is passed over.
    if (differingFrame != 0 || frame != checkedFrames + 1 || frame > linkFrames) return true;
    drawnDigest = framesDigestStep(drawnDigest, checksum);
    checkedFrames = frame;
    // Frames before the last always pass, since only the whole digest can be compared.
    if (frame < linkFrames || drawnDigest == linkDigest) return true;
    differingFrame = frame;
    std::fprintf(stderr, "replay: the frames differ from the link's: their digest is %016" PRIx64 ", the link's %016" PRIx64
                 " (a link carries one digest of all frames: the replay file names the first frame that differs)\n",
                 drawnDigest, linkDigest);
    if (played.program != program) {
        std::fprintf(stderr, "replay: it was recorded by vortan %s; this is vortan %s\n", played.program.c_str(), program.c_str());
    }
    std::fflush(stderr);
    return false;
}

bool ReplayRun::checkFrame(std::int64_t frame, const BackBuffer& picture)
{
    std::uint64_t checksum = pictureChecksum(picture);
    if (recording) recorded.checksums.push_back(checksum);
    if (playing && linked) return checkLinkedFrame(frame, checksum);
    // Frames beyond the played checksums pass unchecked.
    if (!playing || differingFrame != 0 || frame < 1 || static_cast<std::uint64_t>(frame) > played.checksums.size()) return true;
    std::uint64_t expected = played.checksums[static_cast<std::size_t>(frame - 1)];
    // The max keeps a repeated earlier frame from lowering the count.
    checkedFrames = std::max(checkedFrames, frame);
    if (checksum == expected) return true;
    // Setting differingFrame makes later calls return true, so only the first difference is
    // reported.
    differingFrame = frame;
    std::fprintf(stderr, "replay: frame %" PRId64 " differs: recorded %016" PRIx64 ", drawn %016" PRIx64 "\n", frame, expected, checksum);
    if (played.program != program) {
        std::fprintf(stderr, "replay: it was recorded by vortan %s; this is vortan %s\n", played.program.c_str(), program.c_str());
    }
    std::fflush(stderr);
    return false;
}
