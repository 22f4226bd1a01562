// The scene's model work of one frame, without the drawing, for the tests and benchmarks that
// run it on models of their own.
#pragma once

class Camera;
class Mesh;
class RenderList;

// The scene's camera: at (0, 100, 1) looking along z, 90 degrees wide, for a 640x480 screen.
// The trigonometric tables must be built.
void setUpSceneCamera(Camera& camera);
// One frame of the model as the scene runs it: reset, turned 5 degrees about the viewing axis,
// placed and projected, then the render list refilled with its visible triangles.
void runModelFrame(Mesh& mesh, Camera& camera, RenderList& list);
