// The demo scene: the pictures, the model, the camera and one frame of the demonstration.
#pragma once

#include <cstdint>

#include "camera/camera.h"
#include "math/matrix4x4.h"
#include "pipeline/mesh.h"
#include "pipeline/render_list.h"
#include "surface/bitmap.h"
#include "surface/melt.h"
#include "surface/rasterizer.h"

struct Engine;

struct DemoScene {
    MeltPixel meltPixels[meltPixelCount];  // first, in the scene's static storage
    Engine* engine;
    Bitmap bitmap1;  // the cross-fade's first picture and the triangles' texture
    Bitmap bitmap2;  // the cross-fade's second picture; its size is the background's
    Rasterizer rasterizer;
    RenderList renderList;
    Camera camera;
    Mesh mesh;
    std::int64_t captures = 0;   // melt snapshots taken so far
    std::int64_t meltSteps = 0;  // melt steps so far
    bool melted = false;         // the last frame moved the melt a step
    // Called before a frame that takes a melt snapshot, with the state it is drawn from (the
    // keyframes note it there, so that the snapshot's colours can be drawn again); may be null.
    void (*beforeCapture)() = nullptr;

    explicit DemoScene(Engine* engine) : meltPixels(), engine(engine) {}

    // Loads the pictures and the model and sets up the camera; throws Err on a failure.
    void load();
    // Draws one frame and applies the per-frame movement and keys.
    void frame();
    // The frame's picture before the melt: the background, the status line and the model. It
    // moves the frame numbers, the model and the random sequence on as frame does.
    void drawPicture();

    // The two steps of the melt, on this scene's records and engine.
    void captureScreen();
    void meltScreen();
};

// Frame state that lives for the whole run.
extern float alpha;          // cross-fade weight: 1 more every frame, never reset
extern int frameCounter;     // frame number of the status line: 1 .. 101, then again from 1
extern Matrix4x4 spin;       // the model's turn of each frame
extern bool captureArmed;    // the next frame with SPACE down takes a new snapshot

// The asset files that load reads, relative to the data folder: the two pictures, the model.
inline constexpr int sceneAssetCount = 3;
extern const char* const sceneAssetFiles[sceneAssetCount];

// The one scene of the program, constructed right after the engine and destroyed before it
// (host/engine.h tells how).
extern DemoScene theScene;

// The scene's two entry points, which the program entry hands to the engine: builds the tables
// and loads the scene (throws Err on a failure), and draws one frame.
void loadScene();
void runSceneFrame(void* context);
