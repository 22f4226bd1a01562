// The program's one engine, made afresh on the headless platform for each test.
#pragma once

#include <gtest/gtest.h>

#include "host/engine.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

struct HeadlessEngine : testing::Test {
    void SetUp() override;
    void TearDown() override;

    // createWindow and createDevice as the program entry calls them; false if either failed.
    bool start();
    // Runs passes until one draws a frame; false if none did within a hundred passes.
    bool runUntilFrame(FrameCallback callback);
};
