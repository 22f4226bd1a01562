// The engine: the window, the graphics device stand-in, input and the frame loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surface/graphics_context.h"
#include "host/frame_pacer.h"
#include "saved_frames/frame_pattern.h"
#include "host/input.h"
#include "host/text_overlay.h"
#include "platform/sys.h"
#include "surface/frame_surface.h"

struct Window;
struct ReplayRun;
struct ReplayPlayer;
struct FlashView;
struct FlashAnalyser;
class VideoFile;

// Called once per rendered frame with the engine's frameContext.
using FrameCallback = void (*)(void* context);

struct Engine {
    // The frame callback's argument. Nothing sets it, so it is null; it stays because the
    // callback's form (one opaque pointer) is the engine's contract with any scene.
    void* frameContext = nullptr;
    bool running = false;
    Window* window = nullptr;
    std::int32_t active = 0;  // non-zero while the application is the active one
    std::int32_t width = 0;
    std::int32_t height = 0;
    GraphicsContext graphics;
    TextOverlay textOverlay;
    FrameSurface frameSurface;
    InputSystem input;
    // The run's one frame count: the frame being drawn is presentedFrames + 1, for the keys,
    // the holds, the saved frames and the replay alike.
    std::int64_t presentedFrames = 0;      // frames presented since the loop started
    // The run's one frame limit (--frames, lowered to a played replay's length): with a positive
    // limit the window closes after so many frames.
    std::int64_t frameLimit = 0;
    std::int64_t freezeAfter = 0;          // with a positive value no frame is drawn after so many
    std::vector<SavedFrame> savedFrames;   // frames to write as they are presented
    int exitCode = 0;                      // the code of the quit message that ended the loop
    std::vector<SavedFrameRange> savedRanges;  // runs of frames to write as they are presented
    FramePacer pacer;                      // at most so many frames a second; unpaced by default
    int windowScale = 1;                   // the window is so many times the picture's size
    bool fullScreen = false;               // the window was made to cover the screen
    ReplayRun* replay = nullptr;           // the replay played or recorded (--play, --record), if any
    FlashView* flashView = nullptr;        // shown instead of the drawn frames (--reduce-flashing), if any
    FlashAnalyser* flashAnalyser = nullptr;  // judges the frames as shown (--flash-report), if any
    VideoFile* video = nullptr;            // takes each frame (--export), if any
    bool videoOfShown = false;             // the video takes the frames as shown, not as drawn
    std::string videoError;                // why the video could not take a frame; the run ended there
    bool paused = false;                   // P or Pause: no frame is drawn, the picture stands still
    bool pauseKeys = true;                 // P and Pause pause the loop (not where the home pauses itself)
    ReplayPlayer* player = nullptr;        // lands on any frame of a played replay (--play), if any
    bool closePosted = false;              // the last frame asked for has closed the window

    ~Engine();

    bool createWindow(const char* className, std::uint8_t fullScreen, int x, int y, int width, int height,
                      WindowProcedure windowProcedure, void* icon);
    bool createDevice(std::uint8_t fullScreen, int bitsPerPixel);
    // The message and frame loop; returns the code of the quit message.
    int run(FrameCallback frameCallback);
    // What the loop does before its first pass: marks it running and gives the window the focus.
    void startLoop();

    // One pass of the loop: takes one message, or draws one frame while active, or waits.
    // False once the quit message is taken. A host that owns the main loop calls this.
    bool runPass(FrameCallback frameCallback);
    // Reads the input, clears, calls the frame callback and presents; the last frame asked for
    // closes the window unless closeAtLimit is false.
    void drawFrame(FrameCallback frameCallback, bool closeAtLimit = true);
    // Draws the next frame without showing it (a replay's frames on the way to a landing): a
    // frame drawn for the first time is checked and saved as drawFrame does.
    void computeFrame(FrameCallback frameCallback);
    // Shows the frame that computeFrame drew last.
    void showComputedFrame();
    // Shows the sign of a paused loop over the picture last shown (P or Pause in a window).
    void presentPaused();
    // Unacquires and releases the input devices and the input driver (end of the loop).
    void releaseInput();
    // Releases the font and the device objects (the destructor's work; safe to repeat).
    void release();
};

// The sign over a paused picture: its words, its width and its background.
inline constexpr const char* pausedSignText = "Paused: P goes on";
inline constexpr int pausedSignWidth = 140;
inline constexpr std::uint32_t pausedSignBackground = 0xFF202020u;

// The window procedure of the engine's window: destroy posts the quit message, activation is
// stored in theEngine.active, Escape closes the window while it covers the screen (it has no
// close button then), whether made so or switched there since, P and Pause pause and resume
// the loop (theEngine.pauseKeys; the paused picture shows a sign), everything else gets the
// default handling.
std::intptr_t windowProc(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// The one engine of the program. Inline, so that it is constructed before any global object
// defined after this header in a file that includes it, and destroyed after it: the scene's
// (scene/demo_scene.cpp), which holds its address, goes first at exit, whatever the order of
// the files. Tests, probes and benchmarks share this one.
inline Engine theEngine;
