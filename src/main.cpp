// The program entry: the scene's two entry points handed to the host's run.
#include "host/program.h"
#include "scene/demo_scene.h"

int main(int argc, char** argv) { return programMain(argc, argv, ProgramParts{loadScene, runSceneFrame}); }
