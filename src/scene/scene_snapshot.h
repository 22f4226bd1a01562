// The demo scene's state between frames, kept by the replay player as keyframes.
#pragma once

#include "host/scene_state.h"

// The scene's services for keyframes (host/scene_state.h): the frame numbers, the model's turned
// vertices and place, the camera, the random sequence, the texture cursor and the melt's records.
// The records are kept in two shared blocks, their colours (changed only by a new snapshot) and
// their places (changed only by a melt step), so that states between melts share them.
SceneStates demoSceneStates();
