// The program's version, as project() in CMakeLists.txt sets it.
#pragma once

// "1.0.0", or "unknown" in a build that was not given one; --version prints it and a recorded
// replay carries it.
const char* programVersion();
