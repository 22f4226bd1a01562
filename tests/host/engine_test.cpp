// The engine on the headless platform: start-up, the loop's passes, the frame, input and saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_fixture.h"
#include "saved_frames/frame_pattern.h"
#include "platform/backend.h"
#include "platform/png_file.h"
#include "platform/vid.h"
#include "replay/replay_run.h"

using EngineStart = HeadlessEngine;

TEST_F(EngineStart, MakesTheWindowTheDeviceTheFontTheSurfaceAndTheInput)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(theEngine.width, 640);
    EXPECT_EQ(theEngine.height, 480);
    EXPECT_EQ(theEngine.graphics.width, 640);
    EXPECT_EQ(theEngine.graphics.height, 480);
    ASSERT_NE(theEngine.graphics.backBuffer, nullptr);
    EXPECT_EQ(theEngine.graphics.backBuffer->width, 640);
    // The back buffer holds 32-bit pixels, so a row of 640 takes 640 × 4 = 2560 bytes of pitch.
    EXPECT_EQ(theEngine.graphics.backBuffer->pitch, 2560);
    EXPECT_NE(theEngine.textOverlay.font, nullptr);
    EXPECT_EQ(theEngine.textOverlay.colour, 0xFFFF0000u);
    EXPECT_EQ(theEngine.frameSurface.graphics, &theEngine.graphics);
    EXPECT_EQ(theEngine.frameSurface.pixels, nullptr);
    EXPECT_NE(theEngine.input.keyboard.device, nullptr);
    EXPECT_NE(theEngine.input.mouse.device, nullptr);
    EXPECT_EQ(theEngine.active, 1) << "a headless window is active once shown";
    // running stays false: start makes the window and the device but does not start the loop.
    EXPECT_FALSE(theEngine.running);
}

// Each case: what the entry asks for, whether it succeeds, and the boxes it shows.
TEST_F(EngineStart, FailuresShowTheirBoxesAndBitDepthsChooseTheFormat)
{
    // 32 and 24 bits are accepted. 8 is refused as a back-buffer format, 16 fails at device
    // creation, and a width of 0 fails at the window. Each failure writes its box to stderr.
    const struct {
        int width;
        int bits;
        bool window;
        bool device;
        const char* boxes;
    } cases[] = {
        {640, 32, true, true, ""},
        {640, 24, true, true, ""},
        {640, 8, true, true, "Error !: Invalid Format for BackBuffer you choose 8\n"},
        {640, 16, true, false, "Error !: Error couldnt create Device.\n"},
        {0, 32, false, false, "Error !: Couldnt create window!.\n"},
    };
    // SetUp and TearDown are called by hand around each case so that every case gets a fresh
    // engine; the fixture's own calls still run once around the whole test.
    for (const auto& test : cases) {
        SetUp();
        testing::internal::CaptureStderr();
        bool window = theEngine.createWindow("Vortan_C", 0, 0, 0, test.width, 480, windowProc, nullptr);
        // The device is tried only when the window was made, so a failed window shows its one box
        // and no device box.
        bool device = window && theEngine.createDevice(0, test.bits);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.boxes) << test.bits;
        EXPECT_EQ(window, test.window);
        EXPECT_EQ(device, test.device) << test.bits;
        TearDown();
    }
}

// The window is so many times the picture; the picture, the device and the frames keep their size.
TEST_F(EngineStart, AScaledWindowHoldsThePictureAtItsOwnSize)
{
    // The window is three times 640 by 480, so 1920 by 1440, while the engine's size and back
    // buffer stay 640 by 480 and the window stays windowed.
    theEngine.windowScale = 3;
    ASSERT_TRUE(start());
    EXPECT_EQ(theEngine.window->width, 1920);
    EXPECT_EQ(theEngine.window->height, 1440);
    EXPECT_EQ(theEngine.width, 640);
    EXPECT_EQ(theEngine.height, 480);
    ASSERT_NE(theEngine.graphics.backBuffer, nullptr);
    EXPECT_EQ(theEngine.graphics.backBuffer->width, 640);
    EXPECT_EQ(theEngine.graphics.backBuffer->height, 480);
    EXPECT_FALSE(theEngine.fullScreen);
    EXPECT_FALSE(theEngine.window->fullScreen);
}

TEST_F(EngineStart, InputWithoutAWindowReportsBothDevicesAndKeepsOnlyTheKeyboard)
{
    testing::internal::CaptureStderr();
    // With no window, both devices fail their cooperative level. The keyboard is kept anyway and
    // the mouse is dropped, as the two messages and the two device pointers show.
    theEngine.input.init(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error !: Failed to set cooperative level!\nError !: Couldnt set the coorperative level!\n");
    EXPECT_NE(theEngine.input.keyboard.device, nullptr);
    EXPECT_EQ(theEngine.input.mouse.device, nullptr);
}

// A frame callback that draws nothing, for the tests of the loop alone.
static void noFrame(void*) {}

using EngineLoop = HeadlessEngine;

TEST_F(EngineLoop, DrawsNoFrameBeforeTheFirstActivation)
{
    // The window is shown without the focus, so the engine stays inactive.
    headlessSetFocusOnShow(false);
    ASSERT_TRUE(start());
    EXPECT_EQ(theEngine.active, 0);
    // Each inactive pass waits for a message instead of drawing, and the headless wait count shows
    // three waits.
    for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(theEngine.runPass(noFrame));
    EXPECT_EQ(theEngine.presentedFrames, 0);
    EXPECT_EQ(headlessWaitCount(), 3) << "an inactive loop waits for messages";

    headlessSetFocus(theEngine.window, true);
    // The pass that receives the activation only handles it; the next pass draws.
    theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.active, 1);
    EXPECT_EQ(theEngine.presentedFrames, 0) << "the pass that took the activation draws nothing";
    theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.presentedFrames, 1);
}

TEST_F(EngineLoop, StopsDrawingWhileInactiveAndResumesWithTheFocus)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntilFrame(noFrame));
    headlessSetFocus(theEngine.window, false);
    // Of the four passes, one takes the loss of focus and the other three wait, so the count stays
    // at one frame.
    for (int pass = 0; pass < 4; ++pass) theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.active, 0);
    EXPECT_EQ(theEngine.presentedFrames, 1);
    EXPECT_EQ(headlessWaitCount(), 3);
    headlessSetFocus(theEngine.window, true);
    // One pass takes the activation, and the next draws the second frame.
    theEngine.runPass(noFrame);
    theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.presentedFrames, 2);
}

TEST_F(EngineLoop, APassThatTakesAMessageDrawsNoFrame)
{
    ASSERT_TRUE(start());
    for (int i = 0; i < 3; ++i) sysPostMessage(theEngine.window, messageMouseMove, 0, 0);
    // A pass that finds a message handles it and draws nothing, so three posted messages use three
    // passes and the fourth draws.
    for (int pass = 0; pass < 3; ++pass) theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.presentedFrames, 0);
    theEngine.runPass(noFrame);
    EXPECT_EQ(theEngine.presentedFrames, 1);
    EXPECT_EQ(vidPresentCount(theEngine.graphics.device), 1);
}

TEST_F(EngineLoop, ClosingTheWindowEndsTheLoopWithZeroAndReleasesTheInput)
{
    ASSERT_TRUE(start());
    sysPostMessage(theEngine.window, messageClose, 0, 0);
    // run handles the close, which destroys the window and ends the loop with 0 before any frame
    // is drawn. On the way out it releases the keyboard, the mouse and the input system.
    EXPECT_EQ(theEngine.run(noFrame), 0);
    EXPECT_FALSE(sysWindowExists(theEngine.window));
    EXPECT_EQ(theEngine.presentedFrames, 0);
    EXPECT_EQ(theEngine.input.keyboard.device, nullptr);
    EXPECT_EQ(theEngine.input.mouse.device, nullptr);
    EXPECT_EQ(theEngine.input.directInput, nullptr);
}

TEST_F(EngineLoop, TheLoopEndsWithTheCodeOfTheQuitMessageAfterTheMessagesBeforeIt)
{
    ASSERT_TRUE(start());
    for (int code : {3, 255}) {
        SCOPED_TRACE(testing::Message() << "quit code " << code);
        // The activation with 100 + code is posted before the quit, so finding active at 100 +
        // code shows run handled it before stopping.
        sysPostMessage(theEngine.window, messageActivateApp, 100 + code, 0);
        sysPostQuitMessage(code);
        // run returns the quit's code and also keeps it in exitCode.
        EXPECT_EQ(theEngine.run(noFrame), code);
        EXPECT_EQ(theEngine.exitCode, code);
        EXPECT_EQ(theEngine.active, 100 + code) << "the message ahead of the quit was handled";
        EXPECT_TRUE(sysWindowExists(theEngine.window)) << "a quit alone closes nothing";
        theEngine.input.init(theEngine.window);  // run released the input; the next run needs it
    }
}

TEST_F(EngineLoop, TheWindowProcedureStoresActivationAndPostsTheQuitOnDestroy)
{
    ASSERT_TRUE(start());
    // The window procedure stores an activation's wParam in active and returns 0.
    EXPECT_EQ(windowProc(theEngine.window, messageActivateApp, 0, 0), 0);
    EXPECT_EQ(theEngine.active, 0);
    windowProc(theEngine.window, messageActivateApp, 7, 0);
    EXPECT_EQ(theEngine.active, 7);
    windowProc(theEngine.window, messageKeyDown, 0x39, 0);  // default handling: nothing
    EXPECT_TRUE(sysWindowExists(theEngine.window));
    windowProc(theEngine.window, messageClose, 0, 0);  // default handling destroys
    EXPECT_FALSE(sysWindowExists(theEngine.window));
    Message message;
    // Destroying the window posts a quit with code 0, which is left waiting in the queue.
    ASSERT_TRUE(sysPeekMessage(&message));
    EXPECT_EQ(message.message, messageQuit);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(EngineLoop, AFrameLimitClosesTheWindowAfterThatManyFrames)
{
    ASSERT_TRUE(start());
    // Once that many frames are presented, the limit ends run with 0, and each frame is presented
    // once.
    theEngine.frameLimit = 5;
    EXPECT_EQ(theEngine.run(noFrame), 0);
    EXPECT_EQ(theEngine.presentedFrames, 5);
    EXPECT_EQ(vidPresentCount(theEngine.graphics.device), 5);
}

TEST_F(EngineLoop, AFrozenLoopDrawsNoMoreFramesButStillTakesMessages)
{
    ASSERT_TRUE(start());
    theEngine.freezeAfter = 3;
    // A frozen pass still returns true, so the loop goes on; only the drawing stops, at three
    // frames.
    for (int pass = 0; pass < 20; ++pass) ASSERT_TRUE(theEngine.runPass(noFrame));
    EXPECT_EQ(theEngine.presentedFrames, 3);
    sysPostMessage(theEngine.window, messageClose, 0, 0);
    // The close is still taken and ends the loop with 0, with no frame drawn after the freeze.
    EXPECT_EQ(theEngine.run(noFrame), 0);
    EXPECT_EQ(theEngine.presentedFrames, 3);
}

// What the frame callback saw in each frame.
struct FrameRecord {
    // Starts true and is cleared by any visible pixel that is not opaque black.
    bool clearedToBlack = true;
    // The keyboard state bytes of R, SPACE and up as the frame saw them: 0x80 when held, 0 when
    // not.
    std::uint8_t r = 0, space = 0, up = 0;
};
// Shared by the tests that record frames; each clears it before running.
static std::vector<FrameRecord> frameRecords;

// Checks the clear, records the keys, then marks the frame with a pixel at (frame number, 0)
// and leaves junk for the next clear.
static void recordingFrame(void*)
{
    BackBuffer* buffer = theEngine.graphics.backBuffer;
    FrameRecord record;
    // The pitch is in bytes, so row y starts at word y × pitch / 4.
    for (int y = 0; y < buffer->height; ++y)
        for (int x = 0; x < buffer->width; ++x) record.clearedToBlack &= buffer->words[y * buffer->pitch / 4 + x] == 0xFF000000u;
    const std::uint8_t* keys = theEngine.input.keyboard.keyState;
    record.r = keys[keyR];
    record.space = keys[keySpace];
    record.up = keys[keyUp];
    frameRecords.push_back(record);
    // Writes junk down column 7 from the second row on, which the next frame's clear must remove;
    // row 0 is left to the marks.
    for (int y = 1; y < buffer->height; ++y) buffer->words[y * buffer->pitch / 4 + 7] = 0xFF123456u;
    // After the push_back, frameRecords.size() is this frame's number counted from 1, so frame 4
    // whitens word 4.
    buffer->words[frameRecords.size()] = 0xFFFFFFFFu;
}

TEST_F(EngineLoop, EachFrameReadsTheKeysIsClearedDrawnThenPresented)
{
    frameRecords.clear();
    // R is held on the headless keyboard for the whole run.
    headlessSetKey(keyR, true);
    ASSERT_TRUE(start());
    // Holds are inclusive frame ranges laid over the real keys: SPACE in frames 2 and 3, and up in
    // frame 3 only.
    theEngine.input.keyboard.holds = {{keySpace, 2, 3}, {keyUp, 3, 3}};
    theEngine.frameLimit = 4;
    ASSERT_EQ(theEngine.run(recordingFrame), 0);
    ASSERT_EQ(frameRecords.size(), 4u);
    const std::uint8_t space[] = {0, 0x80, 0x80, 0}, up[] = {0, 0, 0x80, 0};
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_TRUE(frameRecords[frame].clearedToBlack) << frame + 1;
        EXPECT_EQ(frameRecords[frame].r, 0x80) << "the real keys count in every frame";
        EXPECT_EQ(frameRecords[frame].space, space[frame]) << "frame " << frame + 1;
        EXPECT_EQ(frameRecords[frame].up, up[frame]) << "frame " << frame + 1;
    }
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    // The presented picture is frame 4 as drawn. Its mark is at word 4, word 5 is still black, and
    // the column-7 junk is in row 1 (word 640, as a row is 640 words). So presenting comes after
    // drawing and before the next clear.
    EXPECT_EQ(shown[4], 0xFFFFFFFFu) << "the last frame's own mark";
    EXPECT_EQ(shown[5], 0xFF000000u);
    EXPECT_EQ(shown[640 + 7], 0xFF123456u);
}

// A key pressed and let go between two frames (a tap shorter than a frame) is held in the next
// frame only, and a recording notes it so, so that the replay plays the same frames.
static void tapAfterFrameTwo(void* context)
{
    recordingFrame(context);
    if (frameRecords.size() != 2) return;
    // A press and a release between frame 2 and frame 3's read, shorter than a frame.
    headlessSetKey(keyR, true);
    headlessSetKey(keyR, false);
}

TEST_F(EngineLoop, AKeyPressedAndLetGoBetweenTwoFramesIsHeldInTheNextAndRecordedSo)
{
    frameRecords.clear();
    ASSERT_TRUE(start());
    ReplayRun recording;
    recording.recording = true;
    theEngine.replay = &recording;
    theEngine.frameLimit = 4;
    EXPECT_EQ(theEngine.run(tapAfterFrameTwo), 0);
    theEngine.replay = nullptr;
    ASSERT_EQ(frameRecords.size(), 4u);
    // R shows in frame 3 only. The recording notes it down at frame 3 and up at frame 4, so a
    // replay holds it for that one frame.
    const std::uint8_t r[] = {0, 0, 0x80, 0};
    for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(frameRecords[frame].r, r[frame]) << "frame " << frame + 1;
    ASSERT_EQ(recording.recorded.changes.size(), 2u);
    EXPECT_EQ(recording.recorded.changes[0].frame, 3);
    EXPECT_EQ(recording.recorded.changes[0].code, keyR);
    EXPECT_TRUE(recording.recorded.changes[0].down);
    EXPECT_EQ(recording.recorded.changes[1].frame, 4);
    EXPECT_FALSE(recording.recorded.changes[1].down);
}

TEST_F(EngineLoop, AFailedKeyboardReadKeepsTheKeysAndSaysWhy)
{
    ASSERT_TRUE(start());
    headlessSetKey(keySpace, true);
    // The first read acquires the keyboard and reads SPACE as held.
    theEngine.input.keyboard.read(1);
    ASSERT_EQ(theEngine.input.keyboard.keyState[keySpace], 0x80) << "the first read acquires the device";
    headlessSetKey(keySpace, false);
    headlessSetFocus(theEngine.window, false);
    testing::internal::CaptureStderr();
    // Without the focus, the read fails and says so. The key state keeps the old SPACE, although
    // the key was let go.
    theEngine.input.keyboard.read(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to aquire keyboard.\n");
    EXPECT_EQ(theEngine.input.keyboard.keyState[keySpace], 0x80);
    headlessSetFocus(theEngine.window, true);
    theEngine.input.keyboard.read(1);
    EXPECT_EQ(theEngine.input.keyboard.keyState[keySpace], 0) << "released in the next good read";
}

// A window without the focus fails every frame's acquire: each device says so once for each
// spell without it, again after a good acquire.
TEST_F(EngineLoop, AFailedAcquireIsReportedOncePerSpell)
{
    ASSERT_TRUE(start());
    InputSystem& input = theEngine.input;
    // Both devices are acquired with the focus first, so the first unfocused spell follows a good
    // acquire.
    input.keyboard.read(1);
    input.mouse.read();
    const std::string both = "Failed to aquire keyboard.\nError Aquire of Mouse Failed.\n";
    const bool focus[] = {false, true, false};
    // Five frames per spell. Each unfocused spell prints both messages once and the focused spell
    // prints nothing. The second unfocused spell prints again because the focused spell's good
    // acquire came between.
    for (bool focused : focus) {
        headlessSetFocus(theEngine.window, focused);
        testing::internal::CaptureStderr();
        for (int frame = 0; frame < 5; ++frame) {
            input.keyboard.read(1);
            input.mouse.read();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), focused ? "" : both) << "focused " << focused;
    }
}

TEST_F(EngineLoop, TheMouseStoresItsStateOnlyWithMotion)
{
    ASSERT_TRUE(start());
    Mouse& mouse = theEngine.input.mouse;
    mouse.read();  // acquires
    headlessMoveMouse(3, -4, 120);
    headlessSetButton(0, true);
    headlessSetCursor(100, 200);
    // The relative motion (3, -4) and the wheel's 120 are stored as given, together with the
    // button and the cursor.
    mouse.read();
    EXPECT_EQ(mouse.x, 3);
    EXPECT_EQ(mouse.y, -4);
    EXPECT_EQ(mouse.wheel, 120);
    EXPECT_EQ(mouse.buttons[0], 0x80);
    EXPECT_EQ(mouse.cursor.x, 100);
    EXPECT_EQ(mouse.cursor.y, 200);

    headlessSetButton(0, false);
    headlessSetButton(1, true);
    headlessMoveMouse(0, 0, -120);
    headlessSetCursor(5, 5);
    // This read has a wheel turn, a button change and a new cursor, but no x or y motion, and none
    // of it is stored: the wheel stays 120, button 0 stays down, button 1 stays up and the cursor
    // stays at 100.
    mouse.read();
    EXPECT_EQ(mouse.buttons[0], 0x80) << "a click without motion changes nothing";
    EXPECT_EQ(mouse.buttons[1], 0);
    EXPECT_EQ(mouse.wheel, 120);
    EXPECT_EQ(mouse.cursor.x, 100);
}

TEST_F(EngineLoop, SavedFramesAreWrittenAsPresented)
{
    frameRecords.clear();
    std::string folder = std::filesystem::temp_directory_path().string();
    std::string path = folder + "/vortan-engine-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    // Frame 2 goes to a file in the temporary folder whose name carries the process id. Frame 3
    // goes to a folder that does not exist, so that save fails.
    theEngine.savedFrames = {{2, path, false}, {3, "/nonexistent-folder/frame.png", false}};
    theEngine.frameLimit = 3;
    testing::internal::CaptureStderr();
    theEngine.run(recordingFrame);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(theEngine.savedFrames[0].written);
    EXPECT_FALSE(theEngine.savedFrames[1].written);
    // A failed save leaves its entry not written and names the frame and the path on stderr, and
    // the run goes on.
    EXPECT_NE(errors.find("Couldnt write frame 3 to /nonexistent-folder/frame.png"), std::string::npos) << errors;

    std::vector<std::uint32_t> picture;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &picture, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Word 2 is white and word 3 is black, so the file holds frame 2 as presented, saved before
    // frame 3 drew its mark.
    EXPECT_EQ(picture[2], 0xFFFFFFFFu) << "frame 2's mark";
    EXPECT_EQ(picture[3], 0xFF000000u) << "frame 3 comes later";
}

// Counters start just below 2^31, where 32-bit ones would overflow: holds, the limit and a saved
// frame past it still fire once, on the right frames, and a failed save names its frame.
TEST_F(EngineLoop, FramesAreCountedPastTwoToTheThirtyOne)
{
    // 2^31 - 2 = 2147483646 frames are already presented, so this run's frames are 2147483647 to
    // 2147483650 and cross 2^31.
    const std::int64_t before = (std::int64_t{1} << 31) - 2;  // the old limit was 2^31 - 1
    frameRecords.clear();
    std::string path = std::filesystem::temp_directory_path().string() + "/vortan-engine-late-" +
                       std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    theEngine.presentedFrames = before;
    // SPACE is held in the run's frames 2 and 3 and up in frame 4. The good save is at the third
    // frame and the failing one at the fourth, 2147483650.
    theEngine.input.keyboard.holds = {{keySpace, before + 2, before + 3}, {keyUp, before + 4, before + 4}};
    theEngine.savedFrames = {{before + 3, path, false}, {before + 4, "/nonexistent-folder/frame.png", false}};
    // The limit is the total of presented frames, so it ends the run after 4 more.
    theEngine.frameLimit = before + 4;
    testing::internal::CaptureStderr();
    ASSERT_EQ(theEngine.run(recordingFrame), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Couldnt write frame 2147483650 to /nonexistent-folder/frame.png: "), std::string::npos)
        << errors;
    EXPECT_EQ(theEngine.presentedFrames, before + 4);
    ASSERT_EQ(frameRecords.size(), 4u) << "the limit past 2^31 ended the loop";
    const std::uint8_t space[] = {0, 0x80, 0x80, 0}, up[] = {0, 0, 0, 0x80};
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(frameRecords[frame].space, space[frame]) << "frame " << before + 1 + frame;
        EXPECT_EQ(frameRecords[frame].up, up[frame]) << "frame " << before + 1 + frame;
    }
    EXPECT_TRUE(theEngine.savedFrames[0].written);
    std::vector<std::uint32_t> picture;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &picture, &width, &height, &error)) << error;
    std::remove(path.c_str());
    // frameRecords counts from this run's start, so the third frame's mark is word 3.
    EXPECT_EQ(picture[3], 0xFFFFFFFFu) << "the third frame of the run was saved";
    EXPECT_EQ(picture[4], 0xFF000000u);
}

TEST_F(EngineLoop, AFreezePastTwoToTheThirtyOneStopsThere)
{
    const std::int64_t before = (std::int64_t{1} << 31) - 2;
    ASSERT_TRUE(start());
    theEngine.presentedFrames = before;
    // The freeze also counts presented frames: from 2147483646 it allows three more, however many
    // passes run.
    theEngine.freezeAfter = before + 3;
    for (int pass = 0; pass < 10; ++pass) ASSERT_TRUE(theEngine.runPass(noFrame));
    EXPECT_EQ(theEngine.presentedFrames, before + 3);
}

TEST_F(EngineLoop, RunsOfSavedFramesAreWrittenFrameByFrame)
{
    frameRecords.clear();
    std::string folder = std::filesystem::temp_directory_path().string() + "/vortan-engine-test-" + std::to_string(::getpid());
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(start());
    SavedFrameRange run, late;
    // frame-%02d.png names frames 2 to 4 with two digits. late-%d.png asks for 4 to 9, but the
    // limit of 5 stops it at 5.
    ASSERT_TRUE(parseFramePattern(folder + "/frame-%02d.png", &run.pattern));
    run.first = 2;
    run.last = 4;
    ASSERT_TRUE(parseFramePattern(folder + "/late-%d.png", &late.pattern));
    late.first = 4;
    late.last = 9;
    theEngine.savedRanges = {run, late};
    theEngine.frameLimit = 5;
    theEngine.run(recordingFrame);
    EXPECT_EQ(theEngine.savedRanges[0].written, 3);
    EXPECT_EQ(theEngine.savedRanges[1].written, 2) << "frames 4 and 5 of 4 to 9";

    // frame-0N.png matches %02d for N below 10. Only 2 to 4 must exist, each holding its own mark
    // and not the next frame's.
    for (int frame = 1; frame <= 5; ++frame) {
        std::string path = folder + "/frame-0" + std::to_string(frame) + ".png";
        std::vector<std::uint32_t> picture;
        int width = 0, height = 0;
        std::string error;
        bool read = readPng(path.c_str(), &picture, &width, &height, &error);
        ASSERT_EQ(read, frame >= 2 && frame <= 4) << path;
        if (!read) continue;
        EXPECT_EQ(picture[frame], 0xFFFFFFFFu) << "frame " << frame << "'s own mark";
        EXPECT_EQ(picture[frame + 1], 0xFF000000u) << "frame " << frame + 1 << " comes later";
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/late-5.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/late-6.png"));
    // remove_all deletes the folder and every file saved in it.
    std::filesystem::remove_all(folder);
}

// Escape is a close request in full screen, where there is no close button, and nothing more
// than a key elsewhere.
TEST_F(EngineLoop, EscapeClosesAFullScreenWindowOnly)
{
    for (std::uint8_t fullScreen : {0, 1}) {
        // A fresh engine for each of windowed and full screen, with the window and the device both
        // made in that mode.
        SetUp();
        ASSERT_TRUE(theEngine.createWindow("Vortan_C", fullScreen, 0, 0, 640, 480, windowProc, nullptr) &&
                    theEngine.createDevice(fullScreen, 32));
        // startLoop is called before the passes are driven by hand, and the key messages go
        // through the window procedure.
        theEngine.startLoop();
        sysPostMessage(theEngine.window, messageKeyDown, keyEscape, 0);
        sysPostMessage(theEngine.window, messageKeyDown, keySpace, 0);
        for (int pass = 0; pass < 3; ++pass) theEngine.runPass(noFrame);
        // In full screen, Escape destroys the window and leaves a quit with status 0 in the queue.
        // Windowed, the window survives: Escape and SPACE take the first two passes and the third
        // draws one frame.
        EXPECT_EQ(sysWindowExists(theEngine.window), fullScreen == 0) << int{fullScreen};
        if (fullScreen == 1) {
            Message message;
            ASSERT_TRUE(sysPeekMessage(&message));
            EXPECT_EQ(message.message, messageQuit);
            EXPECT_EQ(message.wParam, 0u) << "a close, status 0";
        } else {
            EXPECT_EQ(theEngine.presentedFrames, 1) << "the window went on drawing";
        }
        TearDown();
    }
}

// A paced loop draws a frame when it is due and sleeps in between, taking its messages.
TEST_F(EngineLoop, APacedLoopSleepsBetweenFramesAndStillTakesItsMessages)
{
    ASSERT_TRUE(start());
    // One frame per second.
    theEngine.pacer.setRate(1);
    theEngine.startLoop();
    ASSERT_TRUE(runUntilFrame(noFrame));
    // The deadline is read after the first frame, so it is when the second frame is due.
    const FramePacer::Clock::time_point next = theEngine.pacer.deadline();
    for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(theEngine.runPass(noFrame));
    // The next frame is due a second later: none before then (a machine so busy that three
    // short passes took a second may have drawn that one, and no more).
    const std::int64_t frames = theEngine.presentedFrames;
    if (FramePacer::Clock::now() < next) {
        EXPECT_EQ(frames, 1) << "a frame before its deadline";
    }
    EXPECT_LE(frames, 2);
    sysPostMessage(theEngine.window, messageClose, 0, 0);
    EXPECT_EQ(theEngine.run(noFrame), 0);
    // The close ends run with 0, and no frame is drawn beyond those already counted.
    EXPECT_EQ(theEngine.presentedFrames, frames);
}
