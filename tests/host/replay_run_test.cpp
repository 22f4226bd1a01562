// The keys of a played run: each frame's key state is the recording's, whatever the keyboard holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "host/input.h"
#include "host/replay.h"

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
        run.takeKeys(test.frame, keyState);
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
