// The shared sequence must be the C library's unseeded rand(), value for value.
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// The block generator against next(): from every position of the ring (the first draw lands
// on each of its 31 words), for blocks shorter than, equal to and longer than the ring and
// than a round of three; the line's first 31 words are the ones before, and the state after
// the block is word for word the one that next() leaves.
TEST(RandomSequence, BlocksGiveTheValuesAndTheStateOfSingleDraws)
{
    for (int offset = 0; offset < 31; ++offset) {
        for (int count : {0, 1, 2, 3, 4, 28, 30, 31, 32, 62, 100, 1024}) {
            RandomSequence single, block;
            for (int i = 0; i < offset; ++i) single.next(), block.next();
            std::vector<std::uint32_t> before(31);
            for (int m = 0; m < 31; ++m) before[m] = single.ring[(single.front + m) % 31];
            std::vector<std::int32_t> values(count);
            for (std::int32_t& value : values) value = single.next();
            std::vector<std::uint32_t> line(31 + count);
            block.nextWords(line.data(), count);
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", count " << count);
            for (int m = 0; m < 31; ++m) ASSERT_EQ(line[m], before[m]) << m;
            for (int k = 0; k < count; ++k) ASSERT_EQ(static_cast<std::int32_t>(line[31 + k] >> 1), values[k]) << k;
            ASSERT_EQ(block.front, single.front);
            ASSERT_EQ(block.rear, single.rear);
            for (int m = 0; m < 31; ++m) ASSERT_EQ(block.ring[m], single.ring[m]) << m;
            ASSERT_EQ(block.next(), single.next());
        }
    }
}
