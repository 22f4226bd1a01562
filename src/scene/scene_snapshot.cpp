// Taking and putting back the demo scene's state: all that its next frame depends on.
#include "scene/scene_snapshot.h"

#include <cstdint>
#include <vector>

#include "math/random.h"
#include "scene/demo_scene.h"

// One large block of melt words; the memory of all living blocks is counted.
struct MeltBlock {
    static inline std::size_t living = 0;  // bytes of all blocks alive
    std::vector<std::uint32_t> words;

    MeltBlock() : words(meltPixelCount) { living += words.size() * sizeof(std::uint32_t); }
    ~MeltBlock() { living -= words.size() * sizeof(std::uint32_t); }
    MeltBlock(const MeltBlock&) = delete;
    MeltBlock& operator=(const MeltBlock&) = delete;
};

struct DemoSceneState final : SceneState {
    float alpha = 0;
    int frameCounter = 0;
    bool captureArmed = true;
    Camera camera;
    Point4 meshPosition;
    std::int32_t meshState = 0;
    std::vector<Point4> vertices;  // the model's local vertices, turned a little every frame
    RandomSequence random;
    std::int32_t textureU = 0;
    std::int32_t textureV = 0;
    std::int64_t captures = 0;    // snapshots taken so far
    std::int64_t meltSteps = 0;   // melt steps so far
    std::shared_ptr<const MeltBlock> colours;  // null before the first snapshot
    std::shared_ptr<const MeltBlock> places;

    std::size_t bytes() const override { return sizeof *this + vertices.size() * sizeof(Point4); }
};

// A record's place in one word: x and y as 16-bit numbers, saturated. x only grows and y only
// falls, and a record beyond either edge of the surface is never drawn again, so a saturated
// place draws exactly what the true one would.
static std::uint32_t packPlace(const MeltPixel& record)
{
    std::int32_t x = record.x > 32767 ? 32767 : record.x;
    std::int32_t y = record.y < -32768 ? -32768 : record.y;
    return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
}

static std::shared_ptr<const MeltBlock> takeColours()
{
    auto block = std::make_shared<MeltBlock>();
    for (int k = 0; k < meltPixelCount; ++k) block->words[k] = theScene.meltPixels[k].colour;
    return block;
}

static std::shared_ptr<const MeltBlock> takePlaces()
{
    auto block = std::make_shared<MeltBlock>();
    for (int k = 0; k < meltPixelCount; ++k) block->words[k] = packPlace(theScene.meltPixels[k]);
    return block;
}

static bool sameColours(const DemoSceneState* last) { return last != nullptr && last->captures == theScene.captures; }

static bool samePlaces(const DemoSceneState* last) { return sameColours(last) && last->meltSteps == theScene.meltSteps; }

static std::unique_ptr<SceneState> takeState(const SceneState* lastState)
{
    const auto* last = static_cast<const DemoSceneState*>(lastState);
    auto state = std::make_unique<DemoSceneState>();
    state->alpha = alpha;
    state->frameCounter = frameCounter;
    state->captureArmed = captureArmed;
    state->camera = theScene.camera;
    state->meshPosition = theScene.mesh.position;
    state->meshState = theScene.mesh.state;
    state->vertices = theScene.mesh.localVertices;
    state->random = randomSequence;
    state->textureU = textureU;
    state->textureV = textureV;
    state->captures = theScene.captures;
    state->meltSteps = theScene.meltSteps;
    if (theScene.captures > 0) {
        state->colours = sameColours(last) ? last->colours : takeColours();
        state->places = samePlaces(last) ? last->places : takePlaces();
    }
    return state;
}

static bool grows(const SceneState* lastState)
{
    return theScene.captures > 0 && !samePlaces(static_cast<const DemoSceneState*>(lastState));
}

static void restoreState(const SceneState& taken)
{
    const auto& state = static_cast<const DemoSceneState&>(taken);
    alpha = state.alpha;
    frameCounter = state.frameCounter;
    captureArmed = state.captureArmed;
    theScene.camera = state.camera;
    theScene.mesh.position = state.meshPosition;
    theScene.mesh.state = state.meshState;
    theScene.mesh.localVertices = state.vertices;
    randomSequence = state.random;
    textureU = state.textureU;
    textureV = state.textureV;
    theScene.captures = state.captures;
    theScene.meltSteps = state.meltSteps;
    // Before the first snapshot the records are never read: the snapshot fills them all.
    if (state.colours == nullptr) return;
    const std::uint32_t* colours = state.colours->words.data();
    const std::uint32_t* places = state.places->words.data();
    for (int k = 0; k < meltPixelCount; ++k) {
        MeltPixel& record = theScene.meltPixels[k];
        record.x = static_cast<std::int16_t>(places[k] & 0xFFFFu);
        record.y = static_cast<std::int16_t>(places[k] >> 16);
        record.colour = colours[k];
    }
}

static std::size_t sharedBytes() { return MeltBlock::living; }

SceneStates demoSceneStates() { return SceneStates{takeState, grows, restoreState, sharedBytes}; }
