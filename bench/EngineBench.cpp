// Frame dispatch of the engine core.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"

#include <benchmark/benchmark.h>

namespace {

class PerFrame : public engine::Component {
public:
    double acc = 0;
    void onUpdate() override { acc += time().deltaTime; }
};

class PerStep : public engine::Component {
public:
    double acc = 0;
    void onPhysicsStep() override { acc += time().fixedDeltaTime; }
};

// One frame with 2,000 live objects, each with a per-frame and a physics-step component;
// the frame step equals the fixed step, so every frame runs one physics step.
void BM_FrameDispatch2000(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < 2000; ++i) {
        engine::GameObject* o = e.createObject("O");
        o->addComponent<PerFrame>();
        o->addComponent<PerStep>();
    }
    e.runFrame(0.02);
    for (auto _ : state) {
        e.runFrame(0.02);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameDispatch2000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short routines (two steps each).
engine::Routine shortRoutine() { co_await engine::WaitFrame{}; }

void BM_RoutineStartAndFinish(benchmark::State& state) {
    engine::Engine e;
    engine::GameObject* o = e.createObject("O");
    auto* c = o->addComponent<PerFrame>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) c->startRoutine(shortRoutine());
        e.runFrame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RoutineStartAndFinish)->Unit(benchmark::kMicrosecond);

} // namespace

// Loading an input file of many events: one sort, however many lines.
static void BM_InputFileLoad(benchmark::State& state) {
    const int64_t lines = state.range(0);
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 24);
    // Times out of order in blocks, so the sort has real work.
    for (int64_t i = 0; i < lines; ++i)
        text += std::to_string(static_cast<double>((i * 7919) % lines) / 100.0) + " move 270 " + std::to_string(i % 960) + "\n";
    for (auto _ : state) {
        engine::ScriptedInput script;
        std::string error;
        if (!script.parse(text, "bench", error)) state.SkipWithError(error.c_str());
        // The first feed sorts the pending events.
        engine::Input in;
        script.feed(-1.0, in);
        benchmark::DoNotOptimize(script.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_InputFileLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
