// The probe program run from the outside, with no display, in a scratch folder of each test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

struct ProgramTest : testing::Test {
    ScratchFolder folder;
    std::filesystem::path scratch = folder.path;

    // Runs the probe with extra environment entries and waits for it.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {})
    {
        RunSettings settings;
        settings.environment = std::move(environment);
        return runWith(arguments, settings);
    }
    // Runs the probe in the straits the settings give (their folder and display are ours).
    ProgramRun runWith(const std::vector<std::string>& arguments, const RunSettings& settings)
    {
        return runProgram(VORTAN_PROBE, arguments, here(settings));
    }
    // Starts the probe without waiting: waitForOutput and finishProgram follow.
    void start(const std::vector<std::string>& arguments, StartedProgram* started)
    {
        startProgram(VORTAN_PROBE, arguments, here(RunSettings{}), started);
    }

private:
    RunSettings here(RunSettings settings)
    {
        settings.folder = scratch.string();
        settings.display = false;
        return settings;
    }
};
