// Keyframes of a played replay: the state before a frame, kept at a fixed interval within a budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/scene_state.h"

// The state that frame + 1 is drawn from: the scene's and the replay's keys.
struct Keyframe {
    std::int64_t frame = 0;           // frames drawn before it
    std::size_t nextChange = 0;       // the replay's first key change not yet applied
    bool down[256] = {};              // the replay's keys down after frame
    bool grew = false;                // its scene state made a large block of its own
    std::unique_ptr<SceneState> scene;
};

// Keyframes every interval frames. A scene state that makes a large block (the melt while it
// moves) is kept only every heavyStride intervals; when all that the keyframes hold passes the
// budget, heavyStride doubles and the keyframes off its grid go, and when no such keyframe is
// left to drop, the interval doubles and every other keyframe goes. The budget therefore holds
// for a replay of any length; only the distance to the nearest keyframe grows.
struct Keyframes {
    static constexpr std::int64_t firstInterval = 30;
    static constexpr std::size_t defaultBudget = std::size_t{64} << 20;

    SceneStates states;
    std::int64_t interval = firstInterval;
    std::int64_t heavyStride = 1;
    std::size_t budget = defaultBudget;
    std::vector<Keyframe> kept;  // in frame order

    // True when a keyframe should be taken before frame + 1 (frame drawn so far) and the scene
    // would make a large block for it (grows) or not.
    bool wanted(std::int64_t frame, bool grows) const;
    // Keeps a keyframe taken after the last one, then holds the budget.
    void keep(Keyframe keyframe);
    // The last keyframe at or before frame; null when there is none.
    const Keyframe* nearest(std::int64_t frame) const;
    // The memory held: the keyframes' own and the scene's shared blocks.
    std::size_t bytes() const;

private:
    bool dropHeavy();
    void dropEveryOther();
};
