// The screen melt: capture order, random drift, and the records that leave the surface.
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/melt.h"
#include "surface_fixture.h"

class Melt : public ::testing::Test {
protected:
    MemorySurface surface{640, 480, 650};
    std::unique_ptr<MeltPixel[]> records{new MeltPixel[meltPixelCount]};

    void SetUp() override
    {
        std::mt19937 generator(4);
        for (std::uint32_t& word : surface.words) word = generator();
        surface.lock();
    }
};

TEST_F(Melt, CaptureRunsColumnByColumn)
{
    captureScreen(records.get(), &surface.frame);
    struct Expected {
        int index, x, y;
    };
    for (Expected e : {Expected{0, 0, 0}, {1, 0, 1}, {479, 0, 479}, {480, 1, 0}, {481, 1, 1},
                       {meltPixelCount - 1, 639, 479}}) {
        EXPECT_EQ(records[e.index].x, e.x) << e.index;
        EXPECT_EQ(records[e.index].y, e.y) << e.index;
        EXPECT_EQ(records[e.index].colour, surface.at(e.x, e.y)) << e.index;
    }
    for (int i = 0; i < meltPixelCount; ++i)
        ASSERT_EQ(records[i].colour, surface.at(i / 480, i % 480)) << i;
}

TEST_F(Melt, CaptureOfASmallerSurfaceReadsZeroBeyondIt)
{
    MemorySurface small(100, 50);
    small.fill(0xFFABCDEFu);
    small.lock();
    captureScreen(records.get(), &small.frame);
    EXPECT_EQ(records[99 * 480 + 49].colour, 0xFFABCDEFu);
    EXPECT_EQ(records[99 * 480 + 50].colour, 0u);
    EXPECT_EQ(records[100 * 480].colour, 0u);
    EXPECT_EQ(records[100 * 480].x, 100);
}

TEST_F(Melt, StepsMatchTheLiteralMeltFrameAfterFrame)
{
    captureScreen(records.get(), &surface.frame);
    MemorySurface literal(640, 480, 650);
    literal.words = surface.words;
    literal.lock();
    std::unique_ptr<MeltPixel[]> literalRecords(new MeltPixel[meltPixelCount]);
    std::copy(records.get(), records.get() + meltPixelCount, literalRecords.get());
    RandomSequence random = randomSequence;
    for (int step = 0; step < 4; ++step) {
        meltScreen(records.get(), &surface.frame);
        literalMelt(literalRecords.get(), &literal.frame, random);
        ASSERT_TRUE(surface.words == literal.words) << "step " << step;
        for (int i = 0; i < meltPixelCount; ++i) {
            ASSERT_EQ(records[i].x, literalRecords[i].x) << i;
            ASSERT_EQ(records[i].y, literalRecords[i].y) << i;
        }
    }
    // 614,400 values a step, taken from the shared sequence.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(randomSequence.next(), random.next());
}

TEST_F(Melt, RecordsDriftRightAndUpAndVanishPastTheEdges)
{
    surface.fill(untouched);
    for (int i = 0; i < meltPixelCount; ++i) records[i] = MeltPixel{-1000, 100, 0xFF000001u};  // off the surface
    // Records at the edges, and two far off near the 32-bit limits: the first of those can
    // still take any step, the second stops where a step of 2 would overflow. Each record
    // draws its column step first, then its row step.
    const MeltPixel placed[] = {{0, 0, 0xFF0000AAu},
                                {637, 100, 0xFF0000BBu},
                                {638, 478, 0xFF0000CCu},
                                {300, 479, 0xFF0000DDu},
                                {INT32_MAX - 2, INT32_MIN + 2, 0xFF0000EEu},
                                {INT32_MAX - 1, INT32_MIN + 1, 0xFF0000FFu}};
    for (int k = 0; k < 6; ++k) records[k] = placed[k];
    RandomSequence random = randomSequence;
    meltScreen(records.get(), &surface.frame);
    int drawn = 0;
    for (int k = 0; k < 6; ++k) {
        int right = random.next() % 3, up = random.next() % 3;
        const MeltPixel& moved = records[k];
        SCOPED_TRACE(testing::Message() << "record " << k << ", steps " << right << ", " << up);
        if (k < 5) {
            EXPECT_EQ(moved.x, placed[k].x + right);
            EXPECT_EQ(moved.y, placed[k].y - up);
        } else {
            EXPECT_EQ(moved.x, INT32_MAX - 1);
            EXPECT_EQ(moved.y, INT32_MIN + 1);
        }
        bool visible = moved.x >= 0 && moved.x < 639 && moved.y >= 0 && moved.y < 479;
        if (visible) {
            EXPECT_EQ(surface.at(moved.x, moved.y), placed[k].colour);
            ++drawn;
        }
    }
    // Only records that stayed inside the writable area were drawn: never column 639 or row 479.
    for (int y = 0; y < 480; ++y) EXPECT_EQ(surface.at(639, y), untouched);
    for (int x = 0; x < 640; ++x) EXPECT_EQ(surface.at(x, 479), untouched);
    EXPECT_LE(surface.written(), 4);
    EXPECT_EQ(surface.written(), drawn);

    // However many steps follow, the stopped record stays where it is.
    for (int step = 0; step < 4; ++step) meltScreen(records.get(), &surface.frame);
    EXPECT_EQ(records[5].x, INT32_MAX - 1);
    EXPECT_EQ(records[5].y, INT32_MIN + 1);
}

TEST_F(Melt, RecordsThatLeftNeverComeBackButStillTakeRandomValues)
{
    for (int i = 0; i < meltPixelCount; ++i) records[i] = MeltPixel{639, -1, 0xFFFFFFFFu};
    surface.fill(untouched);
    RandomSequence random = randomSequence;
    for (int step = 0; step < 3; ++step) meltScreen(records.get(), &surface.frame);
    EXPECT_EQ(surface.written(), 0);
    for (int i = 0; i < 3 * 2 * meltPixelCount; ++i) random.next();
    EXPECT_EQ(randomSequence.next(), random.next());
}

TEST_F(Melt, NothingIsDrawnWithoutALock)
{
    captureScreen(records.get(), &surface.frame);
    surface.unlock();
    std::vector<std::uint32_t> before = surface.words;
    meltScreen(records.get(), &surface.frame);
    EXPECT_TRUE(surface.words == before);
}
