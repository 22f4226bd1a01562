// Speed of the software drawing: the full-screen cross-fade, a frame's render list and a melt step.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "camera/camera.h"
#include "math/trig.h"
#include "memory_surface.h"
#include "model_frame.h"
#include "pipeline/mesh.h"
#include "pipeline/render_list.h"
#include "surface/bitmap.h"
#include "surface/cross_fade_rows.h"
#include "math/random.h"
#include "surface/frame_surface.h"
#include "surface/melt.h"
#include "surface/rasterizer.h"

// A locked 640 x 480 frame surface over plain memory.
struct ScreenInMemory : MemorySurface {
    ScreenInMemory() : MemorySurface(640, 480)
    {
        fill(0xFF000000u);
        lock();
    }
};

static void makePicture(Bitmap& picture, std::uint32_t seed)
{
    picture.width = 640;
    picture.height = 480;
    picture.pixels = new RgbPixel[640 * 480];
    std::mt19937 generator(seed);
    for (int i = 0; i < 640 * 480; ++i) {
        std::uint32_t bits = generator();
        picture.pixels[i] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                             static_cast<std::uint8_t>(bits >> 16)};
    }
}

static void crossFade(benchmark::State& state)
{
    ScreenInMemory screen;
    Bitmap first, second;
    makePicture(first, 1);
    makePicture(second, 2);
    auto alpha = static_cast<float>(state.range(0));
    for (auto _ : state) {
        first.drawCrossFade(0, 0, 640, 480, &screen.frame, &second, alpha);
        benchmark::DoNotOptimize(screen.words.data());
    }
}
BENCHMARK(crossFade)->Arg(1)->Arg(700)->Arg(16777216)->Unit(benchmark::kMicrosecond);

// The full-screen cross-fade with each row kernel at weight 700: float arithmetic and the
// 16-bit integer arithmetic of whole weights, portable and wide.
template <class Weight, void (*kernel)(const RgbPixel*, const RgbPixel*, int, Weight, std::uint32_t*)>
static void crossFadeRows(benchmark::State& state)
{
    if constexpr (std::is_same_v<Weight, float>) {
        if (kernel == crossFadeRowWide && !crossFadeWideAvailable()) {
            state.SkipWithError("this processor has no wide float kernel");
            return;
        }
    }
    ScreenInMemory screen;
    Bitmap first, second;
    makePicture(first, 1);
    makePicture(second, 2);
    for (auto _ : state) {
        for (int row = 0; row < 480; ++row) {
            kernel(first.pixels + row * 640, second.pixels + row * 640, 640, Weight{700}, &screen.words[row * 640]);
        }
        benchmark::DoNotOptimize(screen.words.data());
    }
}
BENCHMARK(crossFadeRows<float, crossFadeRowPortable>)->Name("crossFadeRowsFloatPortable")->Unit(benchmark::kMicrosecond);
BENCHMARK(crossFadeRows<float, crossFadeRowWide>)->Name("crossFadeRowsFloatWide")->Unit(benchmark::kMicrosecond);
BENCHMARK(crossFadeRows<int, crossFadeRowWholePortable>)->Name("crossFadeRowsWholePortable")->Unit(benchmark::kMicrosecond);
BENCHMARK(crossFadeRows<int, crossFadeRowWholeWide>)->Name("crossFadeRowsWholeWide")->Unit(benchmark::kMicrosecond);

// A tank-like model of five boxes (two tracks, hull, turret, barrel), each face cut into
// detail x detail quads, seen from above at depth 400 and turned about z in 5-degree steps:
// one render list per step, with back faces marked as the pipeline would.
struct Box {
    float x0, x1, y0, y1, z0, z1;
};

static std::vector<RenderList> tankFrames(int detail)
{
    const Box boxes[] = {{-120, 120, -75, -48, -7, 25}, {-120, 120, 48, 75, -7, 25}, {-108, 114, -48, 48, -15, 19},
                         {-56, 34, -44, 44, -41, -15}, {34, 156, -7, 7, -36, -22}};
    std::vector<RenderList> frames;
    for (int step = 0; step < 72; ++step) {
        float angle = static_cast<float>(step) * 5.0f * 3.14159265f / 180.0f;
        float c = std::cos(angle), s = std::sin(angle);
        auto project = [&](float x, float y, float z) {
            float rx = x * c - y * s, ry = x * s + y * c;
            float depth = 400.0f + z - 1.0f;  // camera at z 1, 100 units above the model's centre
            return Point4(319.5f + rx * 319.5f / depth, 239.5f - (ry - 100.0f) * 319.5f / depth, depth, 1.0f);
        };
        RenderList list;
        for (const Box& b : boxes) {
            // Each face: a fixed axis value and two axes spanned by the grid.
            for (int face = 0; face < 6; ++face) {
                for (int i = 0; i < detail; ++i) {
                    for (int j = 0; j < detail; ++j) {
                        Point4 q[4];
                        for (int k = 0; k < 4; ++k) {
                            float u = static_cast<float>(i + (k == 1 || k == 2)) / static_cast<float>(detail);
                            float v = static_cast<float>(j + (k >= 2)) / static_cast<float>(detail);
                            float x = b.x0 + (b.x1 - b.x0) * u, y = b.y0 + (b.y1 - b.y0) * v;
                            float z = b.z0 + (b.z1 - b.z0) * v;
                            if (face < 2) z = face == 0 ? b.z0 : b.z1;
                            else if (face < 4) y = face == 2 ? b.y0 : b.y1, z = b.z0 + (b.z1 - b.z0) * v;
                            else x = face == 4 ? b.x0 : b.x1, y = b.y0 + (b.y1 - b.y0) * u;
                            q[k] = project(x, y, z);
                        }
                        for (int t = 0; t < 2; ++t) {
                            Polygon polygon;
                            polygon.transformedVertices[0] = q[0];
                            polygon.transformedVertices[1] = q[t + 1];
                            polygon.transformedVertices[2] = q[t + 2];
                            const Point4* p = polygon.transformedVertices;
                            float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
                            polygon.state = (area > 0.0f) == (face % 2 == 0) ? 1 : 4;
                            list.polygons.push_back(polygon);
                        }
                    }
                }
            }
        }
        list.count = static_cast<std::int32_t>(list.polygons.size());
        frames.push_back(std::move(list));
    }
    return frames;
}

// The demo's own frames when its model is at hand (VORTAN_ASSETS, or the source tree's
// assets folder): the tank at depth 400, spun by 5 degrees a frame through the pipeline.
static std::vector<RenderList> demoFrames()
{
    const char* folder = std::getenv("VORTAN_ASSETS");
    std::string source = __FILE__;
    std::string assets = folder != nullptr ? folder : source.substr(0, source.rfind("/bench/")) + "/assets";
    Mesh mesh;
    if (!mesh.loadPlg(assets + "/mesh/tank1.plg", Point4(1, 1, 1, 1), Point4(1, 1, 1, 1))) return {};
    buildTrigTables();
    Camera camera;
    setUpSceneCamera(camera);
    mesh.position = Point4(0, 0, 400, 1);
    std::vector<RenderList> frames(72);
    for (RenderList& list : frames) runModelFrame(mesh, camera, list);
    return frames;
}

static void renderList(benchmark::State& state)
{
    ScreenInMemory screen;
    Bitmap texture;
    makePicture(texture, 3);
    Rasterizer rasterizer;
    rasterizer.surface = &screen.frame;
    rasterizer.maxClipX = 639;
    rasterizer.maxClipY = 479;
    rasterizer.lineMaxX = 639;
    rasterizer.lineMaxY = 479;
    std::vector<RenderList> frames = state.range(0) == 0 ? demoFrames() : tankFrames(static_cast<int>(state.range(0)));
    if (frames.empty()) {
        state.SkipWithError("the demo's model is not at hand: set VORTAN_ASSETS");
        return;
    }
    std::size_t frame = 0;
    for (auto _ : state) {
        rasterizer.drawRenderList(&texture, &frames[frame]);
        frame = (frame + 1) % frames.size();
        benchmark::DoNotOptimize(screen.words.data());
    }
    state.counters["triangles"] = static_cast<double>(frames[0].polygons.size());
    // Columns walked per frame: one wide texture row lets the cursor count them.
    Bitmap counter;
    counter.width = 1 << 23;
    counter.height = 1;
    counter.pixels = new RgbPixel[1 << 23];
    textureU = 0;
    for (RenderList& list : frames) rasterizer.drawRenderList(&counter, &list);
    state.counters["columns"] = static_cast<double>(textureU) / static_cast<double>(frames.size());
}
// Argument 0: the demo's tank; 1 and 2: the box model with 60 and 240 triangles.
BENCHMARK(renderList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The melt step as it was first written, a record at a time with two calls of next(): the
// reference that the block-wise step is measured against.
static void meltScreenPerRecord(MeltPixel* records, FrameSurface* surface)
{
    std::uint32_t* const pixels = surface->pixels;
    const bool writable = pixels != nullptr && surface->writableWidth > 0 && surface->writableHeight > 0;
    const auto columns = writable ? static_cast<std::uint32_t>(surface->writableWidth) : 0u;
    const auto rows = writable ? static_cast<std::uint32_t>(surface->writableHeight) : 0u;
    const std::intptr_t pitchWords = surface->lockedRect.pitch / 4;
    RandomSequence random = randomSequence;
    for (MeltPixel* record = records; record != records + meltPixelCount; ++record) {
        std::int32_t right = random.next() % 3;
        std::int32_t up = random.next() % 3;
        if (record->x <= INT32_MAX - 2) record->x += right;
        if (record->y >= INT32_MIN + 2) record->y -= up;
        auto x = static_cast<std::uint32_t>(record->x);
        auto y = static_cast<std::uint32_t>(record->y);
        if (x < columns && y < rows) pixels[y * pitchWords + x] = record->colour;
    }
    randomSequence = random;
}

// Argument 0: the records recaptured every 64 steps, so that most stay on the screen;
// otherwise first melted that many steps, which scatters them and takes some off the screen.
template <void (*melt)(MeltPixel*, FrameSurface*)>
static void meltStep(benchmark::State& state)
{
    ScreenInMemory screen;
    std::unique_ptr<MeltPixel[]> records(new MeltPixel[meltPixelCount]);
    captureScreen(records.get(), &screen.frame);
    const auto scattered = state.range(0);
    for (std::int64_t i = 0; i < scattered; ++i) melt(records.get(), &screen.frame);
    int steps = 0;
    for (auto _ : state) {
        if (scattered == 0 && ++steps % 64 == 0) {
            state.PauseTiming();
            captureScreen(records.get(), &screen.frame);
            state.ResumeTiming();
        }
        melt(records.get(), &screen.frame);
        benchmark::DoNotOptimize(screen.words.data());
    }
}
BENCHMARK(meltStep<meltScreen>)->Name("meltStep")->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(meltStep<meltScreenPerRecord>)->Name("meltStepPerRecord")->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

static void capture(benchmark::State& state)
{
    ScreenInMemory screen;
    std::unique_ptr<MeltPixel[]> records(new MeltPixel[meltPixelCount]);
    for (auto _ : state) {
        captureScreen(records.get(), &screen.frame);
        benchmark::DoNotOptimize(records.get());
    }
}
BENCHMARK(capture)->Unit(benchmark::kMicrosecond);
