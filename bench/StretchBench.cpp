// Making and removing one obstacle stretch with all its coin arrangements, slots and air
// coins, as the run does every time the street moves on (it must never hitch a frame).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/art/StreetArt.h"
#include "game/scenes/StretchPickups.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MakeObstacleStretch(benchmark::State& state) {
    engine::Log::setStderr(false);
    engine::Engine eng;
    const std::vector<engine::Template> stretches = game::withStretchPickups(game::makeStreetArt().obstacles);
    size_t i = 0;
    for (auto _ : state) {
        engine::GameObject* s =
            eng.instantiate(stretches[i % stretches.size()], engine::Vec3(0.0, 0.0, -99000.0 + 49.65 * double(i)), engine::identityQuat());
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        eng.destroy(s);
        eng.runFrame(1.0 / 60.0);
        state.ResumeTiming();
        ++i;
    }
}
BENCHMARK(BM_MakeObstacleStretch)->Unit(benchmark::kMicrosecond);

} // namespace
