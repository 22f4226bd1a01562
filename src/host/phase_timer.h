// Time spent in each phase of a frame, for the --bench report (checksum: only when a replay is played or
// recorded; view: only with --reduce-flashing; video: only with --export).
#pragma once

#include <chrono>
#include <vector>

enum FramePhase : int {
    phaseBackground,
    phaseText,
    phasePipeline,
    phaseTriangles,
    phaseMelt,
    phasePresent,
    phaseChecksum,
    phaseView,  // the smoothed view of --reduce-flashing: only when it is shown
    phaseVideo,  // the frame's encoding and writing: only with --export
    phaseCount,
};

inline constexpr const char* framePhaseNames[phaseCount] = {
    "background", "text", "pipeline", "triangles", "melt", "present", "checksum", "view", "video",
};

// When a paced frame was due, when the loop found it due and when it had been presented.
struct PacedFrame {
    std::chrono::steady_clock::time_point due, taken, shown;
};

struct PhaseTimer {
    bool enabled = false;
    std::chrono::steady_clock::time_point last;
    double seconds[phaseCount] = {};
    std::vector<PacedFrame> paced;  // every frame of a paced loop, for the report's schedule

    // Starts timing from now; the loop calls it before each frame callback.
    void start()
    {
        if (enabled) last = std::chrono::steady_clock::now();
    }
    // Adds the time since the last mark to the given phase.
    void mark(FramePhase phase)
    {
        if (!enabled) return;
        auto now = std::chrono::steady_clock::now();
        seconds[phase] += std::chrono::duration<double>(now - last).count();
        last = now;
    }
};

// The program's one timer; the scene marks its phases, the loop marks the present.
extern PhaseTimer phaseTimer;
