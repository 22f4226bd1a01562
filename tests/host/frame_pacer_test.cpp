// The frame pacer's deadlines, checked against times handed to it rather than the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "host/frame_pacer.h"

using Clock = FramePacer::Clock;
using std::chrono::nanoseconds;

// A fixed point of the clock to count from, far from its epoch.
static const Clock::time_point start = Clock::time_point(std::chrono::hours(1000));

static Clock::time_point at(std::int64_t ns) { return start + nanoseconds(ns); }

TEST(FramePacer, UnpacedEveryFrameIsDueAtOnce)
{
    FramePacer pacer;
    EXPECT_FALSE(pacer.paced());
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(pacer.due(start)) << frame;
    pacer.setRate(-4);
    EXPECT_FALSE(pacer.paced());
    EXPECT_TRUE(pacer.due(start));
}

// Frame k (from 0) is due at exactly k/N seconds, rounded down to a nanosecond, never before:
// the grid has no drift even where 1/N is not a whole number of nanoseconds.
TEST(FramePacer, FrameKIsDueAtKOverNSecondsAndNotBefore)
{
    for (int rate : {1, 3, 7, 30, 60, 144, 1000}) {
        FramePacer pacer;
        pacer.setRate(rate);
        ASSERT_TRUE(pacer.due(start)) << "the first frame starts the grid";
        for (std::int64_t frame = 1; frame <= 10 * rate; ++frame) {
            std::int64_t deadline = frame / rate * 1'000'000'000 + frame % rate * 1'000'000'000 / rate;
            ASSERT_FALSE(pacer.due(at(deadline - 1))) << "rate " << rate << " frame " << frame;
            ASSERT_TRUE(pacer.due(at(deadline))) << "rate " << rate << " frame " << frame;
        }
    }
}

// A frame drawn late, by less than a frame, keeps the grid: the next one is due on time, so
// the frames catch up without lasting drift.
TEST(FramePacer, AFrameLateByLessThanAFrameKeepsTheGrid)
{
    FramePacer pacer;
    pacer.setRate(100);  // 10 ms
    ASSERT_TRUE(pacer.due(at(0)));
    ASSERT_TRUE(pacer.due(at(19'999'999))) << "frame 1, 9.99 ms late";
    EXPECT_FALSE(pacer.due(at(19'999'999))) << "one frame per deadline";
    EXPECT_TRUE(pacer.due(at(20'000'000))) << "frame 2 on its own deadline";
    EXPECT_FALSE(pacer.due(at(29'999'999)));
    EXPECT_TRUE(pacer.due(at(30'000'000)));
}

// The same at a second boundary, where the grid moves on to the next whole second: the frame
// due at 1 s drawn late by less than a frame, and every frame after it on its own deadline.
TEST(FramePacer, AFrameLateAtASecondBoundaryKeepsTheGrid)
{
    struct Case {
        int rate;
        std::int64_t late;  // how late the frame due at 1 s is drawn, below one frame
    };
    for (Case c : {Case{100, 5'000'000}, Case{1, 500'000'000}, Case{60, 16'000'000}}) {
        FramePacer pacer;
        pacer.setRate(c.rate);
        auto deadline = [&](std::int64_t frame) { return frame / c.rate * 1'000'000'000 + frame % c.rate * 1'000'000'000 / c.rate; };
        for (std::int64_t frame = 0; frame < c.rate; ++frame) ASSERT_TRUE(pacer.due(at(deadline(frame))));
        ASSERT_TRUE(pacer.due(at(1'000'000'000 + c.late))) << "rate " << c.rate << ": the frame due at 1 s";
        EXPECT_FALSE(pacer.due(at(1'000'000'000 + c.late))) << "rate " << c.rate;
        for (std::int64_t frame = c.rate + 1; frame <= 3 * c.rate; ++frame) {
            ASSERT_FALSE(pacer.due(at(deadline(frame) - 1))) << "rate " << c.rate << " frame " << frame;
            ASSERT_TRUE(pacer.due(at(deadline(frame)))) << "rate " << c.rate << " frame " << frame;
        }
    }
}

// After a pause (an inactive window, a frozen picture, a slow frame) the frames go on at the
// pace from the first frame after it: exactly one frame is due, then the next a frame later.
TEST(FramePacer, AfterAPauseTheGridStartsAfreshWithoutABurst)
{
    const std::int64_t pauses[] = {20'000'000, 20'000'001, 5'000'000'000, 3'600'000'000'000};
    for (std::int64_t pause : pauses) {
        FramePacer pacer;
        pacer.setRate(100);
        ASSERT_TRUE(pacer.due(at(0)));
        ASSERT_TRUE(pacer.due(at(10'000'000)));
        std::int64_t resumed = 10'000'000 + pause;
        EXPECT_TRUE(pacer.due(at(resumed))) << pause;
        EXPECT_FALSE(pacer.due(at(resumed))) << pause;
        EXPECT_FALSE(pacer.due(at(resumed + 9'999'999))) << pause;
        EXPECT_TRUE(pacer.due(at(resumed + 10'000'000))) << pause;
        EXPECT_EQ(pacer.deadline(), at(resumed + 20'000'000)) << pause;
    }
}

// The loop starting again, or a new rate, starts the grid with the next frame.
TEST(FramePacer, ARestartOrANewRateAnchorsTheGridAtTheNextFrame)
{
    FramePacer pacer;
    pacer.setRate(10);
    ASSERT_TRUE(pacer.due(at(0)));
    pacer.restart();
    EXPECT_TRUE(pacer.due(at(1'000)));
    EXPECT_EQ(pacer.deadline(), at(100'001'000));
    pacer.setRate(4);
    EXPECT_TRUE(pacer.due(at(2'000)));
    EXPECT_FALSE(pacer.due(at(250'001'999)));
    EXPECT_TRUE(pacer.due(at(250'002'000)));
}

// The sleep ends at the deadline, or at the limit when that comes first; it never spins.
TEST(FramePacer, SleepsUntilTheDeadlineOrTheLimit)
{
    FramePacer pacer;
    pacer.setRate(50);  // 20 ms
    Clock::time_point first = Clock::now();
    ASSERT_TRUE(pacer.due(first));
    pacer.sleep(std::chrono::seconds(5));
    Clock::time_point woken = Clock::now();
    EXPECT_GE(woken, first + std::chrono::milliseconds(20));
    EXPECT_TRUE(pacer.due(woken));

    pacer.setRate(1);
    ASSERT_TRUE(pacer.due(Clock::now()));
    Clock::time_point before = Clock::now();
    pacer.sleep(std::chrono::milliseconds(5));
    Clock::time_point after = Clock::now();
    EXPECT_GE(after - before, std::chrono::milliseconds(5));
    EXPECT_FALSE(pacer.due(after)) << "the limit came first";
}
