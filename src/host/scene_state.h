// What a scene hands the host so that a played replay can be rewound: its state, taken and put back.
#pragma once

#include <cstddef>
#include <memory>

// Everything the scene's next frame depends on, as one frame left it. What it holds is the
// scene's own affair; bytes is the memory it holds alone, blocks it shares with other states
// left out (SceneStates::sharedBytes counts those once).
struct SceneState {
    virtual ~SceneState() = default;
    virtual std::size_t bytes() const = 0;
};

// The scene's three services for keyframes.
struct SceneStates {
    // A state of the scene as it is now; last (the state taken before, or null) lends it the
    // large blocks that have not changed since.
    std::unique_ptr<SceneState> (*take)(const SceneState* last) = nullptr;
    // True when take would make a large block of its own that the states after it will not
    // share (the scene moves on from it): such states are kept more thinly than the rest.
    bool (*grows)(const SceneState* last) = nullptr;
    // Puts a state back: the next frame is then drawn exactly as after the frame it was taken after.
    void (*restore)(const SceneState& state) = nullptr;
    // The memory that the large blocks of all living states hold, each block once.
    std::size_t (*sharedBytes)() = nullptr;

    bool given() const { return take != nullptr; }
};
