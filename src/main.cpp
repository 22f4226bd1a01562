// The program entry: the scene's entry points and asset files handed to the host's run.
#include "host/program.h"
#include "scene/demo_scene.h"

int main(int argc, char** argv)
{
    ProgramParts parts{loadScene, runSceneFrame, {sceneAssetFiles, sceneAssetFiles + sceneAssetCount}};
    return programMain(argc, argv, parts);
}
