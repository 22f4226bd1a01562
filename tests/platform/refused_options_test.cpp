// What a home cannot do: the options its backend refuses, and the reason it gives.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/platform.h"

TEST(RefusedOptions, ABackendRefusesOnlyTheOptionsItNames)
{
    static const RefusedOption refused[] = {{.option = "--fps", .reason = "paced by the home"},
                                            {.option = "--scale", .reason = "one size only"}};
    PlatformBackend home = headlessBackend;
    home.refusedOptions = refused;
    EXPECT_STREQ(refusalOf(home, "--fps"), "paced by the home");
    EXPECT_STREQ(refusalOf(home, "--scale"), "one size only");
    for (const char* honoured : {"--frames", "--fp", "--fps=5", "fps", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(refusalOf(home, honoured), nullptr) << (honoured != nullptr ? honoured : "null");
    }
}

// Headless runs and the desktop's window do everything the command line offers.
TEST(RefusedOptions, TheHeadlessAndDesktopHomesRefuseNothing)
{
    EXPECT_TRUE(headlessBackend.refusedOptions.empty());
    for (const char* option : {"--fps", "--scale", "--fullscreen", "--save-frame", "--bench"}) {
        EXPECT_EQ(platformRefusal(platformHeadless, option), nullptr) << option;
        EXPECT_EQ(platformRefusal(platformWindow, option), nullptr) << option;
    }
}
