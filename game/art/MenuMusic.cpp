#include "game/art/MenuMusic.h"

#include "engine/core/BackgroundTask.h"

#include "game/art/SoundSynth.h"

#include <cmath>
#include <future>
#include <mutex>
#include <vector>

namespace game {
namespace {

using Synth = SoundSynth;

constexpr double kBeat = 60.0 / MenuMusic::beatsPerMinute;
constexpr double kBar = 4 * kBeat;

// Hijaz on D: D Eb F# G A Bb C, as semitones above D.
constexpr int kScale[7] = {0, 1, 4, 5, 7, 8, 10};
// A degree of the scale from D3 (0 = D3, 7 = D4), to MIDI.
int degreeMidi(int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return 50 + 12 * octave + kScale[degree - octave * 7];
}

// Each bar's chord as three degrees (root, third, fifth of the mode), played as a broken
// chord of eighths going up and coming back.
struct Bar {
    int chord[3];
    int top; // a high note the pattern turns on
};
const Bar kBars[MenuMusic::bars] = {
    {{0, 2, 4}, 7}, {{0, 2, 4}, 8}, {{-1, 1, 3}, 6}, {{-2, 0, 2}, 5},
    {{3, 5, 7}, 9}, {{1, 3, 5}, 8}, {{-1, 1, 3}, 6}, {{0, 2, 4}, 7},
};

size_t at(double seconds) { return Synth::samplesFor(seconds); }

// A soft drone note: a few harmonics under a slow swell and fade.
std::vector<float> drone(double hz, double seconds) {
    static const std::vector<float> table = Synth::harmonicTable({1.0f, 0.45f, 0.25f, 0.12f, 0.06f});
    const size_t n = at(seconds);
    std::vector<float> out(n);
    Synth::Phase phase;
    const float step = float(hz / Synth::sampleRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / Synth::sampleRate;
        const double swell = std::min(1.0, t / 0.8) * std::min(1.0, (seconds - t) / 0.8);
        out[i] = float(swell) * Synth::lookupTurn(table.data(), phase.turn);
        phase.advance(step);
    }
    return out;
}

// The bendir's low stroke: a falling sine with a short noise skin.
std::vector<float> bendir(uint32_t seed) {
    const size_t n = at(0.45);
    std::vector<float> out(n);
    Synth::Noise noise(seed);
    Synth::Filter skin;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / Synth::sampleRate;
        const double hz = 62.0 + 50.0 * std::exp(-t * 30.0);
        phase += hz / Synth::sampleRate;
        const float body = Synth::sine(phase) * float(std::exp(-t * 7.0));
        const float hiss = skin.process(noise.next(), 900.0f, 1.2f) * float(std::exp(-t * 40.0)) * 0.5f;
        out[i] = body + hiss;
    }
    return out;
}

} // namespace

engine::AudioClipPtr MenuMusic::make() {
    Synth::Buffer mix{std::vector<float>(at(loopSeconds()), 0.0f), true};
    Synth::Noise feel(0x3e1u);
    auto nudge = [&](double t) { return at(std::max(0.0, t + 0.004 * feel.next())); };
    const std::vector<float> strokes[2] = {bendir(0xbe1u), bendir(0xbe2u)};
    uint32_t seed = 0x0dd5u;

    for (int b = 0; b < bars; ++b) {
        const double start = b * kBar;
        const Bar& bar = kBars[b];
        // Drone on the bar's root and its fifth, overlapping into the next bar.
        const double root = Synth::noteHz(degreeMidi(bar.chord[0]) - 12);
        mix.mix(drone(root, kBar + 0.9), at(start), 0.10f);
        mix.mix(drone(root * 1.5, kBar + 0.9), at(start), 0.05f);
        // Broken chord: up, the top note, and back down, in eighths.
        const int pattern[8] = {bar.chord[0], bar.chord[1], bar.chord[2], bar.top, bar.chord[2], bar.chord[1], bar.chord[2], bar.chord[1]};
        for (int e = 0; e < 8; ++e) {
            const double t = start + e * kBeat / 2.0;
            const float gain = e == 0 ? 0.55f : (e == 3 ? 0.5f : 0.36f);
            mix.mix(Synth::pluck(Synth::noteHz(degreeMidi(pattern[e])), kBeat * 0.9, 1.6, 0.45f, seed++), nudge(t), gain);
        }
        // Bendir on beats one and three, a lighter stroke before the bar's end.
        mix.mix(strokes[0], nudge(start), 0.5f);
        mix.mix(strokes[1], nudge(start + 2 * kBeat), 0.38f);
        mix.mix(strokes[b % 2], nudge(start + 3.5 * kBeat), 0.2f);
    }
    return Synth::finish("MenuMusic", std::move(mix.samples), 0.9f, true);
}

namespace {

std::once_flag menuMusicStarted;
std::shared_future<engine::AudioClipPtr> menuMusicClip;

} // namespace

void MenuMusic::prepareInBackground() {
    std::call_once(menuMusicStarted, [] { menuMusicClip = engine::startInBackground(&MenuMusic::make).share(); });
}

engine::AudioClipPtr MenuMusic::loop() {
    std::call_once(menuMusicStarted, [] {
        std::promise<engine::AudioClipPtr> made;
        made.set_value(make());
        menuMusicClip = made.get_future().share();
    });
    return menuMusicClip.get();
}

} // namespace game
