// The program entry: the engine, then the scene, and the run between them.
#include "host/engine.h"
#include "host/program.h"
#include "math/trig.h"
#include "platform/sys.h"
#include "scene/demo_scene.h"

// Constructed in this order and destroyed in the reverse one: the scene goes before the engine.
Engine theEngine;
DemoScene theScene(&theEngine);

static void loadScene()
{
    buildTrigTables();
    theScene.load();
}

int main(int argc, char** argv)
{
    char** arguments = sysProgramArguments(&argc, argv);  // UTF-8 on every home
    ProgramParts parts{loadScene, runSceneFrame, {sceneAssetFiles, sceneAssetFiles + sceneAssetCount}};
    return programMain(argc, arguments, parts);
}
