// Making the sounds and the music at start, and the audio work of a frame.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/art/Music.h"
#include "game/art/Sounds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The whole 32-second music loop (goal: well under 100 ms).
void BM_MusicRender(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioClipPtr clip = game::Music::make();
        benchmark::DoNotOptimize(clip->samples.data());
    }
}
BENCHMARK(BM_MusicRender)->Unit(benchmark::kMillisecond);

// The four effects together.
void BM_EffectsRender(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioClipPtr a = game::Sounds::makeSwipe();
        engine::AudioClipPtr b = game::Sounds::makeHit();
        engine::AudioClipPtr c = game::Sounds::makeCoin();
        engine::AudioClipPtr d = game::Sounds::makePower();
        benchmark::DoNotOptimize(a->samples.data());
        benchmark::DoNotOptimize(d->samples.data());
        benchmark::DoNotOptimize(b.get());
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_EffectsRender)->Unit(benchmark::kMillisecond);

// A frame's audio work with a listener, the music loop and 30 other looping sources (the four
// effects in turn), plus a coin one-shot started each frame.
void BM_AudioFrame(benchmark::State& state) {
    engine::Log::setStderr(false);
    engine::Audio::setBackend(std::make_unique<engine::RecordingAudioBackend>());
    engine::RecordingAudioBackend* rec = engine::Audio::recording();
    {
        engine::Engine eng;
        eng.createObject("Camera")->addComponent<engine::AudioListener>();
        auto* music = eng.createObject("Music")->addComponent<engine::AudioSource>();
        music->clip = game::Music::background();
        music->loop = true;
        music->volume = 0.5;
        music->play();
        const engine::AudioClipPtr effects[] = {game::Sounds::swipe(), game::Sounds::hit(), game::Sounds::coin(),
                                                game::Sounds::power()};
        for (int i = 0; i < 30; ++i) {
            auto* s = eng.createObject("Speaker")->addComponent<engine::AudioSource>();
            s->clip = effects[i % 4];
            s->loop = true;
            s->play();
        }
        const engine::AudioClipPtr coin = game::Sounds::coin();
        int n = 0;
        for (auto _ : state) {
            engine::AudioSource::playClipAtPoint(coin, engine::Vec3(0, 0, 0), 0.75);
            eng.runFrame(1.0 / 60.0);
            if (++n % 1000 == 0) rec->clear();
        }
        state.counters["voices"] = rec->playingCount();
    }
    engine::Audio::setBackend(nullptr);
    engine::Log::setStderr(true);
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

} // namespace
