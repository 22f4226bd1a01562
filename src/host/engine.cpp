// The engine: window and device creation and the frame loop (placeholder until the host lands).
#include "host/engine.h"

Engine::~Engine() {}

bool Engine::createWindow(const char*, std::uint8_t, int, int, int, int, WindowProcedure, void*) { return false; }

bool Engine::createDevice(std::uint8_t, int) { return false; }

int Engine::run(FrameCallback) { return 0; }
