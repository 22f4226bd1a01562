// The screen melt: capture order, random drift, and the records that leave the surface.
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "literal_reference.h"
#include "surface/melt.h"
#include "surface/melt_moves.h"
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

// Melts records on a surface step after step, the fast way and the literal way, and expects
// the same pixels, the same records and the same sequence afterwards.
static void expectTheLiteralMelt(MeltPixel* records, MemorySurface& surface, int steps)
{
    MemorySurface literal(surface.width, surface.height, surface.pitchWords);
    literal.words = surface.words;
    literal.lock();
    std::unique_ptr<MeltPixel[]> literalRecords(new MeltPixel[meltPixelCount]);
    std::copy(records, records + meltPixelCount, literalRecords.get());
    RandomSequence random = randomSequence;
    for (int step = 0; step < steps; ++step) {
        meltScreen(records, &surface.frame);
        literalMelt(literalRecords.get(), &literal.frame, random);
        ASSERT_TRUE(surface.words == literal.words) << "step " << step;
        for (int i = 0; i < meltPixelCount; ++i) {
            ASSERT_EQ(records[i].x, literalRecords[i].x) << "step " << step << ", record " << i;
            ASSERT_EQ(records[i].y, literalRecords[i].y) << "step " << step << ", record " << i;
            ASSERT_EQ(records[i].colour, literalRecords[i].colour) << "step " << step << ", record " << i;
        }
        // 614,400 values a step, taken from the shared sequence, which is left as the
        // literal melt leaves its own.
        ASSERT_EQ(randomSequence.front, random.front);
        for (int m = 0; m < 31; ++m) ASSERT_EQ(randomSequence.ring[m], random.ring[m]);
    }
    for (int i = 0; i < 10; ++i) ASSERT_EQ(randomSequence.next(), random.next());
}

TEST_F(Melt, StepsMatchTheLiteralMeltFrameAfterFrame)
{
    captureScreen(records.get(), &surface.frame);
    expectTheLiteralMelt(records.get(), surface, 4);
}

// The random words come in blocks: the melt must not care where in its ring the sequence
// stands when it starts, nor where the last melt left it.
TEST_F(Melt, StepsMatchTheLiteralMeltFromEveryPlaceOfTheSequence)
{
    for (int offset : {1, 2, 3, 17, 29, 30, 31, 1000}) {
        for (int i = 0; i < offset; ++i) randomSequence.next();
        captureScreen(records.get(), &surface.frame);
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        expectTheLiteralMelt(records.get(), surface, 2);
    }
}

// Surfaces smaller than the snapshot, down to one without a writable pixel, and records
// scattered far off the surface in every direction, up to the 32-bit limits where they stop.
TEST_F(Melt, StepsMatchTheLiteralMeltOffSmallSurfacesAndAtTheLimits)
{
    std::mt19937 generator(7);
    const std::int32_t edges[] = {INT32_MIN,     INT32_MIN + 1, INT32_MIN + 2, INT32_MIN + 3, -1000000, -2, -1, 0, 1,
                                  48,            99,            479,           638,           639,      640, 1000000,
                                  INT32_MAX - 3, INT32_MAX - 2, INT32_MAX - 1, INT32_MAX};
    for (auto [width, height] : {std::pair{100, 50}, std::pair{1, 1}, std::pair{2, 2}, std::pair{640, 480}}) {
        MemorySurface small(width, height);
        for (std::uint32_t& word : small.words) word = generator();
        small.lock();
        captureScreen(records.get(), &small.frame);
        // Every third record elsewhere: at the edges, the limits, or anywhere at all.
        for (int i = 0; i < meltPixelCount; i += 3) {
            std::uint32_t pick = generator();
            records[i].x = pick % 3 == 0 ? static_cast<std::int32_t>(generator()) : edges[pick % 20];
            records[i].y = pick % 5 == 0 ? static_cast<std::int32_t>(generator()) : edges[(pick >> 8) % 20];
        }
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        expectTheLiteralMelt(records.get(), small, 3);
    }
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

// The wide kernel divides by 3 with a multiplication: the same steps as the portable one for
// words at both ends of their range, around each third of it, with and without the low bit
// that the values drop, and for records at the limits where they stop.
TEST(MeltMoves, TheWideKernelMovesAsThePortableOne)
{
    std::vector<std::uint32_t> words;
    for (std::uint32_t centre : {0u, 0x55555555u, 0xAAAAAAAAu, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu}) {
        for (std::uint32_t delta = 0; delta < 600; ++delta) words.push_back(centre + delta - 300);
    }
    std::mt19937 generator(11);
    while (words.size() % 8 != 0 || words.size() < 8000) words.push_back(generator());
    const int count = static_cast<int>(words.size() / 2);
    const std::int32_t places[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, INT32_MIN + 3, -1, 0,
                                   1,         INT32_MAX - 3, INT32_MAX - 2, INT32_MAX - 1, INT32_MAX};
    std::vector<MeltPixel> portable(count);
    for (int k = 0; k < count; ++k) {
        portable[k] = MeltPixel{places[k % 11], places[(k / 11) % 11], static_cast<std::uint32_t>(generator())};
    }
    std::vector<MeltPixel> wide = portable;
    moveMeltRecordsPortable(portable.data(), words.data(), count);
    moveMeltRecordsWide(wide.data(), words.data(), count);
    for (int k = 0; k < count; ++k) {
        ASSERT_EQ(wide[k].x, portable[k].x) << "record " << k << ", word " << words[2 * k];
        ASSERT_EQ(wide[k].y, portable[k].y) << "record " << k << ", word " << words[2 * k + 1];
        ASSERT_EQ(wide[k].colour, portable[k].colour) << "record " << k;
    }
}
