// Starts the demo's scene afresh for a test, as the program starts it: a new scene on the one
// engine and the scene's globals at their first values (before its assets are loaded).
#pragma once

#include <new>
#include "host/engine.h"
#include "math/random.h"
#include "scene/demo_scene.h"
#include "surface/rasterizer.h"

inline void freshDemoScene()
{
    theScene.~DemoScene();
    new (&theScene) DemoScene(&theEngine);
    alpha = 0.0f;
    frameCounter = 0;
    spin = Matrix4x4();
    captureArmed = true;
    textureU = 0;
    textureV = 0;
    randomSequence.reseed(1);
}
