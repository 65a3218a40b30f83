// CPU side of drawing: preparing the test street's draw list, and building meshes.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderList.h"
#include "game/scenes/TestStreetScene.h"

#include <benchmark/benchmark.h>

namespace {

// One frame's draw list of the whole test street (about 240 renderers, 20k+ triangles).
void BM_RenderListTestStreet(benchmark::State& state) {
    engine::Engine engine;
    engine.registerScene("test-street", game::buildTestStreetScene);
    engine.loadSceneNow("test-street");
    engine.runFrame(1.0 / 60.0);
    engine::Camera* camera = engine::Camera::main(engine);
    engine::RenderList list;
    for (auto _ : state) {
        list.build(engine, *camera, 540.0f / 960.0f);
        benchmark::DoNotOptimize(list.batches().data());
    }
    state.counters["batches"] = double(list.batches().size());
    state.counters["renderers"] = list.visibleRenderers();
    state.counters["triangles"] = list.triangleCount();
}
BENCHMARK(BM_RenderListTestStreet)->Unit(benchmark::kMicrosecond);

// Building the shapes a house is made of, merged into one mesh.
void BM_MeshBuildersHouse(benchmark::State& state) {
    const engine::Vec4f c(1.0f);
    for (auto _ : state) {
        engine::Mesh m;
        m.append(engine::MeshBuilder::box({6, 8, 7}, c));
        m.append(engine::MeshBuilder::bevelledBox({6.4f, 0.5f, 7.3f}, 0.12f, c));
        m.append(engine::MeshBuilder::arch(1.4f, 2.6f, 0.25f, 0.2f, 8, c));
        m.append(engine::MeshBuilder::onionDome(1.6f, 1.9f, 4.5f, 12, c));
        m.append(engine::MeshBuilder::torus(1.7f, 0.1f, 12, 4, c));
        benchmark::DoNotOptimize(m.indices.data());
    }
}
BENCHMARK(BM_MeshBuildersHouse)->Unit(benchmark::kMicrosecond);

} // namespace
