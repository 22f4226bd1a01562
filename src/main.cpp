// The program entry: the scene's entry points and asset files handed to the host's run.
#include "run/program.h"
#include "platform/sys.h"
#include "scene/demo_scene.h"
#include "scene/scene_snapshot.h"

int main(int argc, char** argv)
{
    char** arguments = sysProgramArguments(&argc, argv);  // UTF-8 on every home
    ProgramParts parts{loadScene, runSceneFrame, {sceneAssetFiles, sceneAssetFiles + sceneAssetCount}, demoSceneStates()};
    return programMain(argc, arguments, parts);
}
