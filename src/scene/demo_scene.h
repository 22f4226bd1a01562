// The demo scene: the pictures, the model, the camera and one frame of the demonstration.
#pragma once

struct Engine;

// Placeholder until the scene lands: the program entry and the loop use only these.
struct DemoScene {
    Engine* engine = nullptr;

    explicit DemoScene(Engine* engine) : engine(engine) {}
    // Loads the pictures and the model and sets up the camera; throws Err on a failure.
    void load() {}
    // Draws one frame and applies the per-frame movement.
    void frame() {}
};

// The one scene of the program, constructed right after the engine.
extern DemoScene theScene;

// The frame callback that the program entry hands to the engine's loop.
void runSceneFrame(void* context);
