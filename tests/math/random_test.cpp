// The shared sequence must be the C library's unseeded rand(), value for value.
#include <cstdlib>

#include <gtest/gtest.h>

#include "math/random.h"

TEST(RandomSequence, MatchesTheCLibraryOverTenMillionValues)
{
    RandomSequence ours;
    std::srand(1);  // the state rand() has when nothing seeds it
    for (int i = 0; i < 10'000'000; ++i) {
        int expected = std::rand();
        int got = ours.next();
        if (expected != got) FAIL() << "value " << i << ": expected " << expected << ", got " << got;
    }
}

TEST(RandomSequence, ReseedStartsAgainLikeSrand)
{
    for (unsigned seed : {0u, 1u, 2u, 12345u, 0x7fffffffu, 0xffffffffu}) {
        RandomSequence ours;
        ours.reseed(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), std::rand()) << "seed " << seed << " value " << i;
    }
}
