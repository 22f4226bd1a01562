// Spaces the frames out to at most a given number a second, on deadlines of a monotonic clock.
#pragma once

#include <chrono>

// Frame k after the first is due k/N seconds after it. The deadline is kept as a whole second
// and a frame number within it, so that it never drifts from that grid however long the run.
// A frame that comes later than the deadline after its own (after a pause, an inactive spell
// or a slow frame) starts the grid afresh from itself: no burst of frames makes up for lost
// time. The frames themselves are unchanged, only spaced out.
struct FramePacer {
    using Clock = std::chrono::steady_clock;

    int rate = 0;              // frames a period; 0: unpaced, every frame is due at once
    int period = 1;            // seconds
    bool started = false;      // the next due frame anchors the grid
    Clock::time_point second;  // the start of the current period of the grid
    int frameInSecond = 0;     // the next frame's number within that period, below rate
    Clock::time_point frameDue;    // the last frame found due: its deadline on the grid (the
                                   // time it was found due where it started the grid afresh)
    Clock::time_point frameTaken;  // and the time it was found due

    // Sets the pace, frames in so many seconds (0 frames for none); the grid starts afresh
    // with the next frame.
    void setRate(int frames, int seconds = 1);
    // The grid starts afresh with the next frame (the loop starts).
    void restart() { started = false; }
    bool paced() const { return rate > 0; }
    // True when a frame may be drawn at time now; the deadline then moves on by one frame.
    bool due(Clock::time_point now);
    // When the next frame is due (once the grid has started).
    Clock::time_point deadline() const;
    // Sleeps until the next deadline, but no longer than limit, so that the loop keeps taking
    // its messages at a slow pace.
    void sleep(Clock::duration limit) const;

private:
    void advance();
};
