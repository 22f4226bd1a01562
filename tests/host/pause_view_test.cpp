// The loop's pause keys and the smoothed view on the headless platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_fixture.h"
#include "platform/png_file.h"
#include "replay/replay_run.h"
#include "safety/flash_view.h"
#include "safety/luminance.h"

using EnginePause = HeadlessEngine;

static void noFrame(void*) {}

static std::uint8_t pauseKeysSeen = 0;
static void notePauseKeys(void*)
{
    pauseKeysSeen |= theEngine.input.keyboard.keyState[keyP] | theEngine.input.keyboard.keyState[keyPause];
}

// Takes the posted message, then runs passes; returns the frames drawn by those passes.
static std::int64_t framesAfter(int passes)
{
    std::int64_t before = theEngine.presentedFrames;
    for (int pass = 0; pass < passes; ++pass) theEngine.runPass(noFrame);
    return theEngine.presentedFrames - before;
}

TEST_F(EnginePause, PAndPausePauseAndResumeAndAPausedLoopWaits)
{
    for (int key : {keyP, keyPause}) {
        SetUp();
        ASSERT_TRUE(start());
        theEngine.startLoop();
        ASSERT_TRUE(runUntilFrame(noFrame));
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 0);
        int waits = headlessWaitCount();
        EXPECT_EQ(framesAfter(4), 0) << key;
        EXPECT_TRUE(theEngine.paused);
        EXPECT_EQ(headlessWaitCount(), waits + 3) << "a paused loop waits for its messages";
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 1);  // held: repeats
        sysPostMessage(theEngine.window, messageKeyUp, static_cast<std::uintptr_t>(key), 0);
        EXPECT_EQ(framesAfter(4), 0) << "a repeat or a release does not resume";
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 0);
        EXPECT_EQ(framesAfter(3), 2) << "pressed again, it resumes";
        TearDown();
    }
}

TEST_F(EnginePause, WhereTheHomePausesItselfTheKeysAreTheDemos)
{
    ASSERT_TRUE(start());
    theEngine.pauseKeys = false;
    theEngine.startLoop();
    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    EXPECT_EQ(framesAfter(3), 2);
    EXPECT_FALSE(theEngine.paused);
}

TEST_F(EnginePause, ThePauseKeysNeverReachTheFrames)
{
    // Where they are not the loop's (the page pauses itself), they are keys like any other.
    for (bool loopKeys : {true, false}) {
        SetUp();
        ASSERT_TRUE(start());
        theEngine.pauseKeys = loopKeys;
        headlessSetKey(keyP, true);
        theEngine.input.keyboard.holds = {{keyPause, 1, 2}};
        theEngine.frameLimit = 2;
        pauseKeysSeen = 0;
        ASSERT_EQ(theEngine.run(notePauseKeys), 0);
        EXPECT_EQ(pauseKeysSeen, loopKeys ? 0 : 0x80) << loopKeys;
        TearDown();
    }
}

// A played run whose replay holds P and Pause (taken into memory as they stand, past the file
// reader that drops them), with P held on the keyboard too, recorded: the recording holds the
// demo's keys and neither pause key, and no frame sees them.
TEST_F(EnginePause, ThePauseKeysOfAPlayedRunStayOutOfItsRecording)
{
    ReplayRun run;
    run.playing = true;
    run.recording = true;
    run.played.changes = {{1, keyP, true}, {1, keySpace, true}, {2, keyPause, true}, {2, keyP, false}, {3, keySpace, false}};
    ASSERT_TRUE(start());
    headlessSetKey(keyP, true);
    theEngine.replay = &run;
    theEngine.frameLimit = 3;
    pauseKeysSeen = 0;
    ASSERT_EQ(theEngine.run(notePauseKeys), 0);
    theEngine.replay = nullptr;
    EXPECT_EQ(pauseKeysSeen, 0);
    ASSERT_EQ(run.recorded.changes.size(), 2u) << replayText(run.recorded);
    for (const ReplayKeyChange& change : run.recorded.changes) EXPECT_EQ(change.code, keySpace) << replayText(run.recorded);
}

// Frame 1 black, then white.
static void blackThenWhite(void*)
{
    BackBuffer& buffer = *theEngine.graphics.backBuffer;
    if (theEngine.presentedFrames == 0) return;  // cleared to black
    for (int y = 0; y < buffer.height; ++y) std::fill_n(buffer.words + y * (buffer.pitch / 4), buffer.width, 0xFFFFFFFFu);
}

TEST_F(EnginePause, TheViewChangesWhatIsShownNotTheSavedFrames)
{
    std::string path = std::filesystem::temp_directory_path().string() + "/vortan-view-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    FlashView view;
    view.share = 0.25f;
    theEngine.flashView = &view;
    theEngine.savedFrames = {{2, path, false}};
    theEngine.frameLimit = 2;
    ASSERT_EQ(theEngine.run(blackThenWhite), 0);
    theEngine.flashView = nullptr;

    std::uint32_t level = byteOfLinear(0.0625f);  // a quarter of a quarter: two stages
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[640 * 479 + 639], 0xFF000000u | level << 16 | level << 8 | level) << "a sixteenth of the way to white";
    std::vector<std::uint32_t> saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &saved, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(saved[640 * 479 + 639], 0xFFFFFFFFu) << "the frame as drawn";
}

// The pause's sign is over the picture shown, never in a drawn frame: the frame before it and
// the frame after it are saved as drawn, and the first frame after it is shown without it.
TEST_F(EnginePause, APausedWindowShowsASignOverThePictureAndNoFrameHoldsIt)
{
    std::string path = std::filesystem::temp_directory_path().string() + "/vortan-sign-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    theEngine.savedFrames = {{2, path, false}};
    theEngine.startLoop();
    ASSERT_TRUE(runUntilFrame(blackThenWhite));
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    const int centre = 640 * 240 + 320;
    const int corner = 640 * (240 - 8) + 320 - pausedSignWidth / 2 + 2;  // inside the box, left of the words
    EXPECT_EQ(shown[centre], 0xFF000000u) << "frame 1, black";
    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    EXPECT_EQ(framesAfter(2), 0);
    ASSERT_TRUE(theEngine.paused);
    shown = headlessPresentedFrame(theEngine.graphics.device);
    EXPECT_EQ(shown[corner], pausedSignBackground);
    int lit = 0;  // the words' pixels, white or blended towards it
    for (int x = 320 - pausedSignWidth / 2; x < 320 + pausedSignWidth / 2; ++x) lit += (shown[640 * 240 + x] & 0xFF) > 0x80;
    EXPECT_GT(lit, 5) << "the words cross the box's middle row";
    EXPECT_EQ(shown[0], 0xFF000000u) << "the picture around it stays";
    EXPECT_EQ(theEngine.presentedFrames, 1) << "the sign is no frame";

    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    for (int pass = 0; pass < 2; ++pass) theEngine.runPass(blackThenWhite);
    EXPECT_EQ(theEngine.presentedFrames, 2);
    shown = headlessPresentedFrame(theEngine.graphics.device);
    EXPECT_EQ(shown[corner], 0xFFFFFFFFu) << "frame 2, white, without the sign";
    std::vector<std::uint32_t> saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &saved, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(saved[corner], 0xFFFFFFFFu);
}

// A flickering background, a status line whose numbers change every frame, and a square drawn
// over part of the words after them (as the tank may be).
static std::vector<std::uint32_t> drawnWords;  // the frame as drawn, rows packed
static std::vector<std::uint32_t> withoutText;  // the frame as drawn without the words
static void flickerWithText(void*)
{
    BackBuffer& buffer = *theEngine.graphics.backBuffer;
    const std::size_t pitchWords = static_cast<std::size_t>(buffer.pitch / 4);
    const std::uint32_t background = theEngine.presentedFrames % 2 == 0 ? 0xFF102030u : 0xFFE0D0C0u;
    auto square = [&](std::uint32_t* words, std::size_t pitch) {
        for (int y = 4; y < 24; ++y) std::fill_n(words + y * pitch + 20, 20, 0xFF00FF00u);
    };
    for (int y = 0; y < buffer.height; ++y) std::fill_n(buffer.words + y * pitchWords, buffer.width, background);
    theEngine.textOverlay.print(4, 2, "Frame %lld\n%lld", static_cast<long long>(theEngine.presentedFrames * 7 + 1),
                                static_cast<long long>(theEngine.presentedFrames * 13));
    square(buffer.words, pitchWords);
    drawnWords.clear();
    for (int y = 0; y < buffer.height; ++y) drawnWords.insert(drawnWords.end(), buffer.words + y * pitchWords, buffer.words + y * pitchWords + buffer.width);
    withoutText.assign(drawnWords.size(), background);
    square(withoutText.data(), static_cast<std::size_t>(buffer.width));
}

// The status line's pixels are shown exactly as drawn, taken afresh at the first frame and then
// every fifteenth at 60 frames a second (four times a second), and the rest as a view of the
// frame without the words would show it: no trace of the words stays where they were, and what
// was drawn over them is not theirs.
TEST_F(EnginePause, TheViewShowsTheStatusLineAsDrawnFourTimesASecondAndLeavesNoTraceOfIt)
{
    ASSERT_TRUE(start());
    ASSERT_NE(theEngine.textOverlay.font, nullptr);
    FlashView view(60);
    ASSERT_EQ(view.keptInterval, 15);
    FlashView withoutTextView(60);
    theEngine.flashView = &view;
    std::vector<std::uint32_t> taken, takenWithout, reference;
    int framesHeldBack = 0;  // frames whose words shown are not the frame's own
    for (int frame = 1; frame <= 40; ++frame) {
        theEngine.drawFrame(flickerWithText);
        if (frame % 15 == 1) {
            taken = drawnWords;
            takenWithout = withoutText;
        }
        reference = withoutText;
        withoutTextView.show(reference.data(), 640, 480, 640 * 4);
        const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
        int text = 0;
        bool heldBack = false;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            bool isText = taken[i] != takenWithout[i];
            text += isText;
            heldBack = heldBack || (isText && taken[i] != drawnWords[i]);
            ASSERT_EQ(shown[i], isText ? taken[i] : reference[i])
                << "frame " << frame << ", pixel " << i % 640 << "," << i / 640 << (isText ? ": text" : ": no text");
        }
        EXPECT_GT(text, 100) << frame;
        framesHeldBack += heldBack;
    }
    EXPECT_EQ(framesHeldBack, 40 - 3) << "the numbers change every frame; the words shown, at 3 of 40";
    theEngine.flashView = nullptr;
}
