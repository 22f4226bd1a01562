// The shared sequence's values pinned, for homes whose C library's rand() is another generator
// (Windows): the frames depend on every value being glibc's.
#include <gtest/gtest.h>

#include "math/random.h"

TEST(RandomValues, TheSequenceGivesGlibcsValues)
{
    // Worked out with glibc's rand(), unseeded and after srand(7).
    const int first[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                         424238335,  719885386, 1649760492, 596516649,  1189641421};
    RandomSequence sequence;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(sequence.next(), first[i]) << "value " << i + 1;
    for (int i = 11; i < 1000; ++i) sequence.next();
    EXPECT_EQ(sequence.next(), 1143565421) << "value 1000";
    for (int i = 1001; i < 1000000; ++i) sequence.next();
    EXPECT_EQ(sequence.next(), 429357853) << "value 1000000";
    sequence.reseed(7);
    EXPECT_EQ(sequence.next(), 1045618677);
    EXPECT_EQ(sequence.next(), 1863967299);
}
