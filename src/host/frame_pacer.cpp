// The frame pacer's deadlines and its sleep.
#include "host/frame_pacer.h"

#include <algorithm>
#include <cstdint>
#include <thread>

void FramePacer::setRate(int frames, int seconds)
{
    rate = std::max(frames, 0);
    period = std::max(seconds, 1);
    restart();
}

FramePacer::Clock::time_point FramePacer::deadline() const
{
    if (rate <= 0) return second;
    std::int64_t nanoseconds = std::int64_t{frameInSecond} * 1'000'000'000 * period / rate;
    return second + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

void FramePacer::advance()
{
    if (++frameInSecond < rate) return;
    second += std::chrono::seconds(period);
    frameInSecond = 0;
}

bool FramePacer::due(Clock::time_point now)
{
    if (rate <= 0) return true;
    if (!started) {
        started = true;
        second = now;
        frameInSecond = 0;
    }
    if (now < deadline()) return false;
    frameDue = deadline();
    frameTaken = now;
    advance();
    if (now >= deadline()) {  // a whole frame behind: this frame starts the grid afresh
        second = now;
        frameInSecond = 0;
        frameDue = now;
        advance();
    }
    return true;
}

void FramePacer::sleep(Clock::duration limit) const
{
    if (rate <= 0 || !started) return;
    const Clock::time_point until = std::min(deadline(), Clock::now() + limit);
    // Some systems end a sleep early (Windows counts it in whole milliseconds, cut short):
    // what is left is slept again, rounded up to a whole millisecond, so the wait never spins.
    bool first = true;
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now(), first = false) {
        Clock::duration left = until - now;
        std::this_thread::sleep_for(first ? left : std::chrono::ceil<std::chrono::milliseconds>(left));
    }
}
