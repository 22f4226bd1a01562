// Loading the demo's assets and drawing one frame of it.
#include "scene/demo_scene.h"

#include "host/engine.h"
#include "host/error.h"
#include "host/phase_timer.h"
#include "math/random.h"
#include "math/trig.h"

// After the engine, whose header defines it: constructed after it, destroyed before it.
DemoScene theScene(&theEngine);

float alpha = 0.0f;
int frameCounter = 0;
Matrix4x4 spin;
bool captureArmed = true;

const char* const sceneAssetFiles[sceneAssetCount] = {"img/lsd-1.bmp", "img/lsd-2.bmp", "mesh/tank1.plg"};

void DemoScene::load()
{
    if (!bitmap1.load(sceneAssetFiles[0])) throw Err("Error Loading Bitmap: lsd-1.bmp");
    if (!bitmap2.load(sceneAssetFiles[1])) throw Err("Error Loading Bitmap: lsd-2.bmp");
    if (!mesh.loadPlg(sceneAssetFiles[2], Point4(1, 1, 1, 1), Point4(1, 1, 1, 1))) {
        throw Err("Error Loading Object Mesh!");
    }
    camera.init(0, Point4(0, 100, 1, 1), Point4(0, 0, 0, 1), nullptr, 50, 1000, 90,
                static_cast<float>(engine->width), static_cast<float>(engine->height));
    mesh.position.x = 0;
    mesh.position.y = 0;
    mesh.position.z = 400;
}

void DemoScene::captureScreen() { ::captureScreen(meltPixels, engine); }

void DemoScene::meltScreen() { ::meltScreen(meltPixels, engine); }

static bool isKeyDown(const Engine* engine, int key) { return (engine->input.keyboard.keyState[key] & 0x80) != 0; }

void DemoScene::drawPicture()
{
    FrameSurface& surface = engine->frameSurface;

    // Background: the two pictures cross-faded with a weight that grows every frame.
    surface.lock();
    alpha += 1.0f;
    bitmap1.drawCrossFade(0, 0, bitmap2.width, bitmap2.height, engine, &bitmap2, alpha);
    surface.unlock();
    phaseTimer.mark(phaseBackground);

    // Status line, drawn by the device while the buffer is unlocked.
    ++frameCounter;
    engine->textOverlay.print(0, 0, "Frame %d Alpha State (%f)\n Object Cords (%f)", frameCounter,
                              static_cast<double>(alpha), static_cast<double>(mesh.position.z));
    if (frameCounter > 100) frameCounter = 0;
    phaseTimer.mark(phaseText);

    // The model: spin it, place it, mark its back faces and carry it to the screen.
    mesh.reset();
    nextRandom();
    nextRandom();
    spin.buildRotation(0, 0, 5);
    mesh.transform(spin, TransformMode::localOnly);
    placeAndProject(mesh, camera, CameraRotationOrder::ZXY);

    rasterizer.minClipY = 0;
    rasterizer.minClipX = 0;
    rasterizer.lineMinY = 0;
    rasterizer.lineMinX = 0;
    rasterizer.engine = engine;
    rasterizer.surface = &engine->frameSurface;
    rasterizer.lineMaxX = engine->width - 1;
    rasterizer.maxClipX = engine->width - 1;
    rasterizer.lineMaxY = engine->height - 1;
    rasterizer.maxClipY = engine->height - 1;
    phaseTimer.mark(phasePipeline);

    surface.lock();
    renderList.reset();
    mesh.insertIntoRenderList(renderList);
    rasterizer.drawRenderList(&bitmap1, &renderList);
    surface.unlock();
    phaseTimer.mark(phaseTriangles);
}

void DemoScene::frame()
{
    FrameSurface& surface = engine->frameSurface;
    bool capturing = isKeyDown(engine, keySpace) && (captureArmed || isKeyDown(engine, keyR));
    if (capturing && beforeCapture != nullptr) beforeCapture();
    drawPicture();

    // Keys and movement: the camera along z, the object towards and past the camera.
    if (isKeyDown(engine, keyUp)) {
        camera.position.z += 1.0f;
    } else if (isKeyDown(engine, keyDown)) {
        camera.position.z -= 1.0f;
    }
    mesh.position.z -= 3.0f;
    if (mesh.position.z <= -1000.0f) mesh.position.z = 400.0f;

    // The melt: R arms a new snapshot; while SPACE is held the snapshot drifts a step.
    if (isKeyDown(engine, keyR)) captureArmed = true;
    melted = isKeyDown(engine, keySpace);
    if (melted) {
        surface.lock();
        if (captureArmed) {
            captureScreen();
            captureArmed = false;
            ++captures;
        }
        meltScreen();
        ++meltSteps;
        surface.unlock();
    }
    phaseTimer.mark(phaseMelt);
}

void loadScene()
{
    buildTrigTables();
    theScene.load();
}

void runSceneFrame(void*) { theScene.frame(); }
