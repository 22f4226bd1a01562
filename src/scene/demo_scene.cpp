// One frame of the demo scene.
#include "scene/demo_scene.h"

void runSceneFrame(void*) { theScene.frame(); }
