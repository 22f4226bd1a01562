// Taking and putting back the demo scene's state: all that its next frame depends on.
#include "scene/scene_snapshot.h"

#include <cstdint>
#include <vector>

#include "host/engine.h"
#include "math/random.h"
#include "platform/vid.h"
#include "scene/demo_scene.h"

// The scene's state without the melt's records: a few kilobytes.
struct SceneNumbers {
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
    bool melted = false;          // the last frame moved the melt

    std::size_t bytes() const { return sizeof *this + vertices.size() * sizeof(Point4); }
};

// The places of all melt records, in one block whose memory is counted while it lives. A place
// is one word: x and y as 16-bit numbers, saturated. x only grows and y only falls, and a
// record beyond either edge of the surface is never drawn again, so a saturated place draws
// exactly what the true one would.
struct MeltPlaces {
    static inline std::size_t living = 0;  // bytes of all blocks alive
    std::vector<std::uint32_t> words;

    MeltPlaces() : words(meltPixelCount) { living += words.size() * sizeof(std::uint32_t); }
    ~MeltPlaces() { living -= words.size() * sizeof(std::uint32_t); }
    MeltPlaces(const MeltPlaces&) = delete;
    MeltPlaces& operator=(const MeltPlaces&) = delete;
};

// A keyframe's state. The records' colours are the picture of the frame that took the snapshot,
// drawn again from the numbers it was drawn from (capturedFrom) when they are needed; the
// places are kept. While a new snapshot is armed the records will all be taken afresh before
// they are read, so then neither is kept.
struct DemoSceneState final : SceneState {
    SceneNumbers numbers;
    std::shared_ptr<const SceneNumbers> capturedFrom;  // null while no snapshot counts
    std::shared_ptr<const MeltPlaces> places;

    std::size_t bytes() const override { return sizeof *this + numbers.bytes(); }
};

// The numbers before the frame that took the current snapshot.
static std::shared_ptr<const SceneNumbers> currentCapture;
// The snapshot whose colours the records hold (its number, counted from 1); 0 for none.
static std::int64_t recordsCapture = 0;

static SceneNumbers takeNumbers()
{
    SceneNumbers numbers;
    numbers.alpha = alpha;
    numbers.frameCounter = frameCounter;
    numbers.captureArmed = captureArmed;
    numbers.camera = theScene.camera;
    numbers.meshPosition = theScene.mesh.position;
    numbers.meshState = theScene.mesh.state;
    numbers.vertices = theScene.mesh.localVertices;
    numbers.random = randomSequence;
    numbers.textureU = textureU;
    numbers.textureV = textureV;
    numbers.captures = theScene.captures;
    numbers.meltSteps = theScene.meltSteps;
    numbers.melted = theScene.melted;
    return numbers;
}

static void restoreNumbers(const SceneNumbers& numbers)
{
    alpha = numbers.alpha;
    frameCounter = numbers.frameCounter;
    captureArmed = numbers.captureArmed;
    theScene.camera = numbers.camera;
    theScene.mesh.position = numbers.meshPosition;
    theScene.mesh.state = numbers.meshState;
    theScene.mesh.localVertices = numbers.vertices;
    randomSequence = numbers.random;
    textureU = numbers.textureU;
    textureV = numbers.textureV;
    theScene.captures = numbers.captures;
    theScene.meltSteps = numbers.meltSteps;
    theScene.melted = numbers.melted;
}

static void noteCapture()
{
    currentCapture = std::make_shared<const SceneNumbers>(takeNumbers());
    recordsCapture = theScene.captures + 1;  // the frame about to be drawn takes it
}

// Whether the melt's records count: a snapshot was taken and no new one is armed.
static bool meltCounts() { return theScene.captures > 0 && !captureArmed; }

static bool samePlaces(const DemoSceneState* last)
{
    return last != nullptr && last->places != nullptr && last->numbers.captures == theScene.captures &&
           last->numbers.meltSteps == theScene.meltSteps;
}

static std::shared_ptr<const MeltPlaces> takePlaces()
{
    auto block = std::make_shared<MeltPlaces>();
    for (int k = 0; k < meltPixelCount; ++k) {
        const MeltPixel& record = theScene.meltPixels[k];
        std::int32_t x = record.x > 32767 ? 32767 : record.x;
        std::int32_t y = record.y < -32768 ? -32768 : record.y;
        block->words[k] = static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
    }
    return block;
}

static std::unique_ptr<SceneState> takeState(const SceneState* lastState)
{
    const auto* last = static_cast<const DemoSceneState*>(lastState);
    auto state = std::make_unique<DemoSceneState>();
    state->numbers = takeNumbers();
    if (meltCounts()) {
        state->capturedFrom = currentCapture;
        state->places = samePlaces(last) ? last->places : takePlaces();
    }
    return state;
}

// A block that only this state would hold: the melt moves on from it. A melt that stood still
// over the last frame (SPACE let go) is not: its block serves every state after it until
// SPACE is held again, so it is kept however thinly the moving melt's are.
static bool grows(const SceneState* lastState)
{
    return meltCounts() && theScene.melted && !samePlaces(static_cast<const DemoSceneState*>(lastState));
}

// Takes the snapshot again: the picture drawn from the numbers it was drawn from.
static void retakeSnapshot(const SceneNumbers& from)
{
    restoreNumbers(from);
    vidClear(theEngine.graphics.device, 0xFF000000u);
    theScene.drawPicture();
    theEngine.frameSurface.lock();
    theScene.captureScreen();
    theEngine.frameSurface.unlock();
    recordsCapture = from.captures + 1;
}

static void restoreState(const SceneState& taken)
{
    const auto& state = static_cast<const DemoSceneState&>(taken);
    if (state.places != nullptr && recordsCapture != state.numbers.captures) retakeSnapshot(*state.capturedFrom);
    restoreNumbers(state.numbers);
    currentCapture = state.capturedFrom;
    if (state.places == nullptr) return;
    const std::uint32_t* places = state.places->words.data();
    for (int k = 0; k < meltPixelCount; ++k) {
        theScene.meltPixels[k].x = static_cast<std::int16_t>(places[k] & 0xFFFFu);
        theScene.meltPixels[k].y = static_cast<std::int16_t>(places[k] >> 16);
    }
}

static std::size_t sharedBytes() { return MeltPlaces::living; }

SceneStates demoSceneStates()
{
    theScene.beforeCapture = noteCapture;
    currentCapture = nullptr;
    recordsCapture = 0;
    return SceneStates{takeState, grows, restoreState, sharedBytes};
}
