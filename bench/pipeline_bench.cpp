// One frame's object pipeline, from reset to the render-list refill, for the demo's model and
// for a generated mesh of about 10,000 triangles.
#include <array>
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "camera/camera.h"
#include "math/trig.h"
#include "model_frame.h"
#include "pipeline/mesh.h"
#include "pipeline/render_list.h"

// The demo's model, when the assets have been made (tools/make_assets.py), found beside
// this source file.
static std::string tankPath()
{
    std::string source = __FILE__;
    return source.substr(0, source.find_last_of('/') + 1) + "../assets/mesh/tank1.plg";
}

// A closed sphere of rings by segments quads, each split into two triangles wound outward,
// with every vertex shared by its neighbours: 2 * rings * segments triangles.
static Mesh makeSphere(int rings, int segments, float radius)
{
    Mesh mesh;
    const double pi = 3.14159265358979;
    for (int r = 0; r <= rings; ++r) {
        double theta = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            double phi = 2.0 * pi * s / segments;
            mesh.localVertices.push_back(Point4(static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                                static_cast<float>(radius * std::sin(theta) * std::sin(phi)),
                                                static_cast<float>(radius * std::cos(theta)), 1.0f));
            mesh.transformedVertices.push_back(Point4(0, 0, 0, 0));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            int a = r * segments + s;
            int b = r * segments + (s + 1) % segments;
            int c = a + segments;
            int d = b + segments;
            for (auto [i0, i1, i2] : {std::array<int, 3>{a, c, d}, std::array<int, 3>{a, d, b}}) {
                Polygon polygon;
                polygon.colour = 0xFF808080u;
                polygon.vertexIndices[0] = i0;
                polygon.vertexIndices[1] = i1;
                polygon.vertexIndices[2] = i2;
                mesh.polygons.push_back(polygon);
            }
        }
    }
    mesh.position = Point4(0, 0, 400, 1);
    mesh.computeRadii();
    return mesh;
}

// The scene's frame steps 7 to 17 without the drawing.
static void runPipeline(benchmark::State& state, Mesh& mesh)
{
    buildTrigTables();
    Camera camera;
    setUpSceneCamera(camera);
    RenderList list;
    for (auto _ : state) {
        runModelFrame(mesh, camera, list);
        benchmark::DoNotOptimize(list.polygons.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(mesh.polygons.size());
    state.counters["vertices"] = static_cast<double>(mesh.localVertices.size());
}

static void demoModel(benchmark::State& state)
{
    Mesh mesh;
    if (!mesh.loadPlg(tankPath(), Point4(1, 1, 1, 1), Point4(0, 0, 400, 1))) {
        // Without the assets: a sphere of about the model's size (292 triangles).
        mesh = makeSphere(13, 12, 100.0f);
        state.SetLabel("generated stand-in; make the assets for tank1.plg");
    } else {
        state.SetLabel("tank1.plg");
    }
    runPipeline(state, mesh);
}
BENCHMARK(demoModel)->Unit(benchmark::kMicrosecond);

static void tenThousandTriangles(benchmark::State& state)
{
    Mesh mesh = makeSphere(50, 100, 100.0f);  // 5,100 vertices, 10,000 triangles
    runPipeline(state, mesh);
}
BENCHMARK(tenThousandTriangles)->Unit(benchmark::kMicrosecond);
