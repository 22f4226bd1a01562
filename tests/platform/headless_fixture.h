// A headless platform for each test, and a window procedure that records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sys.h"

struct HeadlessPlatform : testing::Test {
    inline static std::vector<Message> received;  // in the order the procedure got them

    // Records the message; a close request and a paint get the default handling.
    static std::intptr_t record(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
    {
        received.push_back(Message{window, message, wParam, lParam});
        return sysDefaultWindowProcedure(window, message, wParam, lParam);
    }

    void SetUp() override
    {
        selectPlatform(platformHeadless);
        headlessReset();
        received.clear();
    }

    // A shown 640 x 480 window with the focus; the activation it got is forgotten.
    Window* makeWindow()
    {
        Window* window = sysCreateWindow("Vortan_C", 0, 0, 640, 480, false, record);
        sysShowWindow(window);
        received.clear();
        return window;
    }
};
