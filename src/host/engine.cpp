// The engine: window and device creation and the message and frame loop.
#include "host/engine.h"

#include <algorithm>

#include "host/error.h"
#include "host/phase_timer.h"
#include "host/replay_player.h"
#include "replay/replay_run.h"
#include "platform/font.h"
#include "safety/flash_analyser.h"
#include "safety/flash_view.h"
#include "platform/in.h"
#include "platform/input_state.h"
#include "platform/png_file.h"
#include "platform/vid.h"
#include "video/video_file.h"

Engine::~Engine() { release(); }

void Engine::release()
{
    fontRelease(textOverlay.font);
    textOverlay.font = nullptr;
    graphics.backBuffer = nullptr;  // owned by the device
    vidReleaseDevice(graphics.device);
    graphics.device = nullptr;
    vidReleaseSystem(graphics.direct3D);
    graphics.direct3D = nullptr;
}

bool Engine::createWindow(const char* className, std::uint8_t fullScreen, int x, int y, int width, int height,
                          WindowProcedure windowProcedure, void*)
{
    // The window is windowScale times the picture; the device fits the picture into it.
    Window* made = sysCreateWindow(className, x, y, width * windowScale, height * windowScale, fullScreen == 1,
                                   windowProcedure);
    if (made == nullptr) {
        showError("Couldnt create window!.\n");
        return false;
    }
    window = made;
    this->fullScreen = fullScreen == 1;
    sysShowWindow(window);
    this->width = width;
    this->height = height;
    graphics.width = width;
    graphics.height = height;
    return true;
}

// The back-buffer format for a bit depth; other depths are reported and left to the device.
static PixelFormat formatOfDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 16: return formatR5G6B5;
    case 24: return formatX8R8G8B8;
    case 32: return formatA8R8G8B8;
    default:
        showError("Invalid Format for BackBuffer you choose %d", bitsPerPixel);
        return formatUnknown;
    }
}

bool Engine::createDevice(std::uint8_t fullScreen, int bitsPerPixel)
{
    graphics.direct3D = vidCreateSystem();
    if (graphics.direct3D == nullptr) {
        showError("Error couldnt create Direct3D Device.");
        return false;
    }
    DeviceParameters parameters;
    parameters.width = width;
    parameters.height = height;
    parameters.format = formatOfDepth(bitsPerPixel);
    parameters.windowed = fullScreen != 1;
    if (!vidCreateDevice(graphics.direct3D, window, &parameters, &graphics.device)) {
        showError("Error couldnt create Device.\n");
        return false;
    }
    graphics.backBuffer = vidGetBackBuffer(graphics.device);
    if (graphics.backBuffer == nullptr) {
        showError("Error couldnt retrive the back buffer!\n");
        return false;
    }
    textOverlay.init(&graphics);
    frameSurface.graphics = &graphics;
    frameSurface.pixels = nullptr;
    input.init(window);
    return true;
}

void Engine::startLoop()
{
    running = true;
    pacer.restart();
    sysSetFocus(window);
}

int Engine::run(FrameCallback frameCallback)
{
    startLoop();
    while (running) {
        if (!runPass(frameCallback)) break;
    }
    releaseInput();
    return exitCode;
}

bool Engine::runPass(FrameCallback frameCallback)
{
    Message message;
    if (sysPeekMessage(&message)) {
        if (message.message == messageQuit) {
            exitCode = static_cast<int>(message.wParam);
            return false;
        }
        sysDispatchMessage(&message);
    } else if (player != nullptr && player->target != 0) {
        player->land(this, frameCallback);
    } else if (active != 0 && !paused && frameLimit > 0 && presentedFrames >= frameLimit) {
        // Landed on the last frame and resumed: the run ends as playing into it ends it.
        if (!closePosted) sysPostMessage(window, messageClose, 0, 0);
        closePosted = true;
        sysWaitMessage();
    } else if (active != 0 && !paused && (freezeAfter <= 0 || presentedFrames < freezeAfter)) {
        // A paced loop sleeps until the frame is due, waking now and then for its messages.
        if (!pacer.paced() || pacer.due(FramePacer::Clock::now())) {
            drawFrame(frameCallback);
        } else {
            pacer.sleep(std::chrono::milliseconds(10));
        }
    } else {
        sysWaitMessage();
    }
    return true;
}

// Writes one frame to a PNG file; false, with a line for the developer, when it cannot.
static bool writeFrame(const BackBuffer& buffer, std::int64_t frame, const std::string& path)
{
    std::string error;
    if (writePng(path.c_str(), buffer.words, buffer.width, buffer.height, buffer.pitch, &error)) return true;
    std::string line = "Couldnt write frame " + std::to_string(frame) + " to " + path + ": " + error;
    sysDebugOutput(line.c_str());
    return false;
}

// Writes the frame about to be presented where the command line asked for it.
static void saveFrames(Engine* engine, std::int64_t frame)
{
    if (engine->graphics.backBuffer == nullptr) return;
    const BackBuffer& buffer = *engine->graphics.backBuffer;
    for (SavedFrame& saved : engine->savedFrames) {
        if (saved.frame == frame) saved.written = writeFrame(buffer, frame, saved.path);
    }
    for (SavedFrameRange& range : engine->savedRanges) {
        if (frame < range.first || frame > range.last) continue;
        if (writeFrame(buffer, frame, framePath(range.pattern, frame))) ++range.written;
    }
}

// Checks the frame about to be presented against the replay; the first that differs ends a
// headless run, and stays in a window for a person to look at.
static void checkReplayFrame(Engine* engine, std::int64_t frame)
{
    if (engine->graphics.backBuffer == nullptr) return;
    phaseTimer.start();
    bool same = engine->replay->checkFrame(frame, *engine->graphics.backBuffer);
    phaseTimer.mark(phaseChecksum);
    if (same) return;
    if (engine->replay->holdDifference) {
        engine->freezeAfter = frame;
    } else {
        sysPostMessage(engine->window, messageClose, 0, 0);
    }
}

// The loop's own keys are not the demo's: they stay out of the frames and out of recordings,
// and a replay that holds them does not pass them on.
static void forgetPauseKeys(Engine* engine)
{
    if (!engine->pauseKeys) return;
    engine->input.keyboard.keyState[keyP] = 0;
    engine->input.keyboard.keyState[keyPause] = 0;
}

// Gives the frame to the video; one it cannot take (a full disk) ends the run, with the reason
// kept for its end.
static void recordFrame(Engine* engine)
{
    if (engine->graphics.backBuffer == nullptr || !engine->videoError.empty()) return;
    const BackBuffer& buffer = *engine->graphics.backBuffer;
    phaseTimer.start();
    bool added = engine->video->add(buffer.words, buffer.pitch, &engine->videoError);
    phaseTimer.mark(phaseVideo);
    if (!added) sysPostMessage(engine->window, messageClose, 0, 0);
}

// What is shown of the drawn frame, once it is saved and checked: the smoothed view in its
// place, and the frame as shown to the analyser.
static void showFrame(Engine* engine)
{
    if (engine->graphics.backBuffer == nullptr) return;
    BackBuffer& buffer = *engine->graphics.backBuffer;
    if (engine->flashView != nullptr) {
        phaseTimer.start();
        engine->flashView->show(buffer.words, buffer.width, buffer.height, buffer.pitch, engine->textOverlay.layer());
        phaseTimer.mark(phaseView);
    }
    if (engine->flashAnalyser != nullptr) engine->flashAnalyser->addFrame(buffer.words, buffer.pitch);
}

// The keys of the next frame: the device's, or the replay's.
static void readKeys(Engine* engine)
{
    const std::int64_t frame = engine->presentedFrames + 1;  // the one number of the frame being drawn
    engine->input.keyboard.read(frame);
    if (engine->replay != nullptr) engine->replay->playKeys(frame, engine->input.keyboard.keyState);
    forgetPauseKeys(engine);  // after the played keys are taken, before they are recorded
    if (engine->replay != nullptr) engine->replay->recordKeys(frame, engine->input.keyboard.keyState);
}

// Shows the drawn frame (once saved and checked) and counts it.
static void presentFrame(Engine* engine)
{
    if (engine->video != nullptr && !engine->videoOfShown) recordFrame(engine);
    if (engine->flashView != nullptr || engine->flashAnalyser != nullptr) showFrame(engine);
    if (engine->video != nullptr && engine->videoOfShown) recordFrame(engine);
    if (engine->player != nullptr) engine->player->drawReadout(engine);
    phaseTimer.start();
    vidPresent(engine->graphics.device);
    phaseTimer.mark(phasePresent);
    if (phaseTimer.enabled && engine->pacer.paced()) {
        phaseTimer.paced.push_back(PacedFrame{engine->pacer.frameDue, engine->pacer.frameTaken, std::chrono::steady_clock::now()});
    }
}

void Engine::drawFrame(FrameCallback frameCallback, bool closeAtLimit)
{
    if (player != nullptr) player->beforeFrame(this);
    readKeys(this);
    input.mouse.read();
    vidClear(graphics.device, 0xFF000000u);
    textOverlay.keepsLayer = flashView != nullptr;  // the view shows the status line as drawn
    textOverlay.forgetLayer();
    phaseTimer.start();
    if (frameCallback != nullptr) frameCallback(frameContext);
    if (!savedFrames.empty() || !savedRanges.empty()) saveFrames(this, presentedFrames + 1);
    if (replay != nullptr) checkReplayFrame(this, presentedFrames + 1);
    presentFrame(this);
    ++presentedFrames;
    if (player != nullptr) player->afterFrame(this);
    // The last frame asked for closes the window, as a user would.
    if (frameLimit > 0 && presentedFrames == frameLimit && closeAtLimit) {
        sysPostMessage(window, messageClose, 0, 0);
        closePosted = true;
    }
}

// The paused picture: what was last shown, with the sign over it, presented again. Only the
// shown picture has it: the next frame is drawn afresh, and saved, checked and judged as drawn.
void Engine::presentPaused()
{
    if (graphics.backBuffer == nullptr || graphics.backBuffer->words == nullptr || graphics.device == nullptr) return;
    BackBuffer& buffer = *graphics.backBuffer;
    const int boxWidth = std::min(buffer.width, pausedSignWidth);
    const int boxHeight = std::min(buffer.height, std::max(fontLineHeight(textOverlay.font), 12) + 12);
    const int left = (buffer.width - boxWidth) / 2;
    const int top = (buffer.height - boxHeight) / 2;
    for (int y = top; y < top + boxHeight; ++y) {
        std::fill_n(buffer.words + static_cast<std::size_t>(y) * static_cast<std::size_t>(buffer.pitch / 4) + left, boxWidth,
                    pausedSignBackground);
    }
    fontDrawText(textOverlay.font, &buffer, left + 10, top + 6, pausedSignText, 0xFFFFFFFFu);
    vidPresent(graphics.device);
}

void Engine::computeFrame(FrameCallback frameCallback)
{
    if (player != nullptr) player->beforeFrame(this);
    bool fresh = player == nullptr || presentedFrames + 1 > player->furthest;
    readKeys(this);
    vidClear(graphics.device, 0xFF000000u);
    if (frameCallback != nullptr) frameCallback(frameContext);
    if (fresh && (!savedFrames.empty() || !savedRanges.empty())) saveFrames(this, presentedFrames + 1);
    if (fresh && replay != nullptr) checkReplayFrame(this, presentedFrames + 1);
    ++presentedFrames;
    if (player != nullptr) player->afterFrame(this);
}

void Engine::showComputedFrame() { presentFrame(this); }

void Engine::releaseInput()
{
    if (input.keyboard.device != nullptr) {
        inUnacquire(input.keyboard.device);
        inReleaseDevice(input.keyboard.device);
        input.keyboard.device = nullptr;
    }
    if (input.mouse.device != nullptr) {
        inUnacquire(input.mouse.device);
        inReleaseDevice(input.mouse.device);
        input.mouse.device = nullptr;
    }
    inReleaseDriver(input.directInput);
    input.directInput = nullptr;
}

// Whether a Shift key is down now.
static bool shiftHeld()
{
    std::uint8_t keys[256] = {};
    inputStateReadKeys(keys);
    return ((keys[keyLeftShift] | keys[keyRightShift]) & 0x80) != 0;
}

std::intptr_t windowProc(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case messageDestroy:
        sysPostQuitMessage(0);
        return 0;
    case messageActivateApp:
        theEngine.active = static_cast<std::int32_t>(wParam);
        return 0;
    case messageKeyDown:
        // The mode the window is in now: Alt+Enter may have changed it since it was made.
        if (wParam == keyEscape && sysWindowFullScreen(window)) sysPostMessage(window, messageClose, 0, 0);
        if ((wParam == keyP || wParam == keyPause) && lParam == 0 && theEngine.pauseKeys) {
            theEngine.paused = !theEngine.paused;
            theEngine.pacer.restart();  // the next frame is due at once, on a fresh grid
            if (theEngine.player != nullptr) theEngine.player->pauseChanged(&theEngine);  // its readout says so
            if (theEngine.player == nullptr && theEngine.paused) theEngine.presentPaused();
        }
        if (theEngine.player != nullptr) theEngine.player->key(&theEngine, static_cast<int>(wParam), shiftHeld());
        return sysDefaultWindowProcedure(window, message, wParam, lParam);
    default:
        return sysDefaultWindowProcedure(window, message, wParam, lParam);
    }
}
