// Starting the program under test from the scene tests.
#include "run_program.h"

ProgramResult runProgram(const std::vector<std::string>& arguments)
{
    ProgramRun run = runProgram(VORTAN_PROGRAM, arguments);
    return ProgramResult{run.status, run.errors};
}
