// The per-test set-up of the program's one engine on the headless platform.
#include "engine_fixture.h"

#include <new>

#include "platform/vid.h"

void HeadlessEngine::SetUp()
{
    // Chooses and resets the headless platform, then destroys the global engine and builds it
    // again in place, so each test starts from a freshly constructed Engine.
    selectPlatform(platformHeadless);
    headlessReset();
    theEngine.~Engine();
    new (&theEngine) Engine();
}

void HeadlessEngine::TearDown()
{
    sysDestroyWindow(theEngine.window);
    theEngine.releaseInput();
    theEngine.release();
}

bool HeadlessEngine::start()
{
    return theEngine.createWindow("Vortan_C", 0, 0, 0, 640, 480, windowProc, nullptr) && theEngine.createDevice(0, 32);
}

bool HeadlessEngine::runUntilFrame(FrameCallback callback)
{
    std::int64_t before = theEngine.presentedFrames;
    // At most a hundred passes, so a loop that never draws fails instead of hanging.
    for (int pass = 0; pass < 100; ++pass) {
        theEngine.runPass(callback);
        if (theEngine.presentedFrames > before) return true;
    }
    return false;
}
