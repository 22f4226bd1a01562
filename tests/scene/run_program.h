// Running the vortan program from the scene tests, and reading back what it wrote.
#pragma once

#include <string>
#include <vector>

#include "picture.h"
#include "program_run.h"

struct ProgramResult {
    int exitStatus = -1;  // the process's exit status, or -1 when it did not exit normally
    std::string errorOutput;
};

// Runs the program with the given arguments, standard output discarded and standard error kept.
ProgramResult runProgram(const std::vector<std::string>& arguments);
