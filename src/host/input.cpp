// Keyboard and mouse (placeholder until the host lands).
#include "host/input.h"

void Keyboard::init(InputDriver*, Window*) {}
void Keyboard::read() {}
void Mouse::init(Window*, InputDriver*) {}
void Mouse::read() {}
void InputSystem::init(Window*) {}
