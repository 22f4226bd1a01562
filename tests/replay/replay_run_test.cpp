// The keys of a played run: each frame's key state is the recording's, whatever the keyboard holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "host/input.h"
#include "replay/replay_run.h"
#include "replay/replay_checksum.h"

// The keyboard holds SPACE on every frame and UP on frames 4 and 5; the replay holds UP on
// frames 2 and 3 only. Played, each frame has exactly the replay's keys; a recording made of
// the played run notes the replay's changes, none of the keyboard's.
TEST(ReplayRun, PlayedKeysReplaceTheKeyboardsOwn)
{
    ReplayRun run;
    run.playing = true;
    run.recording = true;
    run.played.changes = {{2, keyUp, true}, {4, keyUp, false}};
    const struct {
        std::int64_t frame;
        std::set<int> held;    // by the keyboard
        std::set<int> played;  // the key state the frame must have
    } frames[] = {
        {1, {keySpace}, {}},
        {2, {keySpace}, {keyUp}},
        {3, {keySpace}, {keyUp}},
        {4, {keySpace, keyUp}, {}},
        {5, {keySpace, keyUp}, {}},
    };
    for (const auto& test : frames) {
        std::uint8_t keyState[256] = {};
        for (int code : test.held) keyState[code] = 0x80;
        run.playKeys(test.frame, keyState);
        run.recordKeys(test.frame, keyState);
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(keyState[code], test.played.count(code) != 0 ? 0x80 : 0) << "frame " << test.frame << ", key " << code;
        }
    }
    ASSERT_EQ(run.recorded.changes.size(), 2u);
    EXPECT_EQ(run.recorded.changes[0].frame, 2);
    EXPECT_EQ(run.recorded.changes[0].code, keyUp);
    EXPECT_TRUE(run.recorded.changes[0].down);
    EXPECT_EQ(run.recorded.changes[1].frame, 4);
    EXPECT_FALSE(run.recorded.changes[1].down);
}

// Only the first frame that differs is reported: later ones, equal or not, are not compared.
TEST(ReplayRun, OnlyTheFirstDifferenceIsReported)
{
    std::uint32_t words[4] = {1, 2, 3, 4};
    BackBuffer picture{words, 2, 2, 8, false};
    ReplayRun run;
    run.playing = true;
    run.played.checksums = {pictureChecksum(picture), 0, 0, pictureChecksum(picture)};
    testing::internal::CaptureStderr();
    const bool checked[] = {run.checkFrame(1, picture), run.checkFrame(2, picture), run.checkFrame(3, picture),
                            run.checkFrame(4, picture)};
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(checked[0]);
    EXPECT_FALSE(checked[1]);
    EXPECT_TRUE(checked[2]) << "frame 3 is not compared once frame 2 differed";
    EXPECT_TRUE(checked[3]);
    EXPECT_EQ(run.differingFrame, 2);
    EXPECT_EQ(errors.find("replay: frame 2 differs: recorded 0000000000000000, drawn "), 0u) << errors;
    EXPECT_EQ(errors.find("frame 3"), std::string::npos) << errors;
}
