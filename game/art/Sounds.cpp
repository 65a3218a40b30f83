#include "game/art/Sounds.h"

#include "engine/core/BackgroundTask.h"

#include "game/art/EventSounds.h"
#include "game/art/SoundSynth.h"

#include <cmath>
#include <future>
#include <mutex>

namespace game {

namespace {

using Synth = SoundSynth;

constexpr double kRate = Synth::sampleRate;

// A short note built from sine partials (frequency ratios and levels), each partial decaying
// faster the higher it is. Partials above 10 kHz are left out.
void bellNote(std::vector<float>& out, size_t start, double hz, double seconds, double tau, float gain,
              const std::vector<double>& ratios, const std::vector<float>& levels) {
    const size_t n = Synth::samplesFor(seconds);
    const size_t attack = Synth::samplesFor(0.002);
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double f = hz * ratios[k];
        // Past 10 kHz partials add only glare.
        if (f > 10000.0) continue;
        const double partTau = tau / (1.0 + 0.6 * double(k));
        const float step = float(std::exp(-1.0 / (partTau * kRate)));
        float env = levels[k] * gain;
        double phase = 0.0;
        for (size_t i = 0; i < n && start + i < out.size(); ++i) {
            const float a = i < attack ? float(i) / float(attack) : 1.0f;
            out[start + i] += float(Synth::sine(phase)) * env * a;
            phase += f / kRate;
            env *= step;
        }
    }
}

} // namespace

engine::AudioClipPtr Sounds::makeSwipe() {
    const double length = 0.26;
    std::vector<float> s(Synth::samplesFor(length));
    Synth::Noise noise(0x5a17e);
    Synth::Filter wide, narrow;
    float soft = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        const double u = t / length;
        // Centre frequency rises from 500 Hz to about 3.5 kHz and falls back.
        const double hz = 500.0 * std::pow(7.0, std::sin(3.14159265 * std::pow(u, 0.8)));
        const float n = noise.next();
        const float band = 0.6f * wide.process(n, float(hz), 1.4f) + 0.4f * narrow.process(n, float(hz * 1.5), 0.5f);
        // Quick rise, long smooth fall.
        const double env = u < 0.18 ? std::sin(0.5 * 3.14159265 * u / 0.18) : std::pow(std::cos(0.5 * 3.14159265 * (u - 0.18) / 0.82), 2.0);
        // A gentle low-pass takes the hiss off the top.
        soft += 0.42f * (band - soft);
        s[i] = float(soft * env);
    }
    return Synth::finish("Swipe", std::move(s), 0.7f, false);
}

engine::AudioClipPtr Sounds::makeHit() {
    const double length = 0.42;
    std::vector<float> s(Synth::samplesFor(length));
    Synth::Noise noise(0x417);
    float lp = 0.0f;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // The thud: a sine falling from 240 Hz to 60 Hz, with its octave for small speakers.
        const double hz = 60.0 + 180.0 * std::exp(-t / 0.05);
        const double body = (Synth::sine(phase) + 0.35 * Synth::sine(2.0 * phase)) * std::exp(-t / 0.12);
        phase += hz / kRate;
        // The impact: low-passed noise, gone within a few tens of milliseconds.
        lp += 0.3f * (noise.next() - lp);
        const double crack = lp * std::exp(-t / 0.03) * 2.2;
        const double attack = std::min(1.0, t / 0.0015);
        s[i] = float((body + crack) * attack);
    }
    return Synth::finish("Hit", std::move(s), 0.85f, false);
}

engine::AudioClipPtr Sounds::makeCoin() {
    const double length = 0.5;
    std::vector<float> s(Synth::samplesFor(length));
    const std::vector<double> ratios = {1.0, 2.0, 3.0, 4.2};
    const std::vector<float> levels = {1.0f, 0.35f, 0.12f, 0.05f};
    // B5 briefly, then E6 ringing out.
    bellNote(s, 0, Synth::noteHz(83), 0.2, 0.05, 0.8f, ratios, levels);
    bellNote(s, Synth::samplesFor(0.075), Synth::noteHz(88), length, 0.16, 1.0f, ratios, levels);
    return Synth::finish("Coin", std::move(s), 0.75f, false);
}

engine::AudioClipPtr Sounds::makePower() {
    const double length = 0.72;
    std::vector<float> s(Synth::samplesFor(length));
    // Odd partials at 1/k: a square wave's colour without its aliasing.
    const std::vector<double> ratios = {1.0, 3.0, 5.0, 7.0, 9.0};
    const std::vector<float> levels = {1.0f, 1.0f / 3, 1.0f / 5, 1.0f / 7, 1.0f / 9};
    const int notes[] = {74, 78, 81, 86, 90};
    for (int k = 0; k < 5; ++k) {
        const bool last = k == 4;
        bellNote(s, Synth::samplesFor(0.075 * k), Synth::noteHz(notes[k]), last ? 0.42 : 0.2, last ? 0.14 : 0.06,
                 last ? 0.9f : 0.7f, ratios, levels);
    }
    return Synth::finish("Power", std::move(s), 0.72f, false);
}

engine::AudioClipPtr Sounds::swipe() {
    static const engine::AudioClipPtr clip = makeSwipe();
    return clip;
}

engine::AudioClipPtr Sounds::hit() {
    static const engine::AudioClipPtr clip = makeHit();
    return clip;
}

engine::AudioClipPtr Sounds::coin() {
    static const engine::AudioClipPtr clip = makeCoin();
    return clip;
}

engine::AudioClipPtr Sounds::power() {
    static const engine::AudioClipPtr clip = makePower();
    return clip;
}

namespace {

std::vector<SoundGroup> makeRunSoundsNow() {
    std::vector<SoundGroup> list;
    list.push_back({Sounds::swipe(), "Swipe"});
    list.push_back({Sounds::hit(), "Hit"});
    list.push_back({Sounds::coin(), "Coin"});
    list.push_back({Sounds::power(), "Power"});
    // The hero's own moves, a climbing coin line, the power-ups, the new best and the revive.
    for (const char* name : {sound::jump, sound::roll, sound::lane, sound::land, sound::bump, sound::powerEnding,
                             sound::carpetTakeOff, sound::shieldEnd, sound::newBest, sound::revive})
        list.push_back({eventSound(name), name});
    for (int step = 1; step < coinSteps; ++step) list.push_back({eventSound(coinStepName(step)), coinStepName(step)});
    return list;
}

std::mutex runSoundsMutex;
std::shared_future<std::vector<SoundGroup>> runSoundsMade;

} // namespace

void prepareRunSoundsInBackground() {
    std::lock_guard<std::mutex> lock(runSoundsMutex);
    if (!runSoundsMade.valid()) runSoundsMade = engine::startInBackground(&makeRunSoundsNow).share();
}

std::vector<SoundGroup> makeRunSounds() {
    std::shared_future<std::vector<SoundGroup>> made;
    {
        std::lock_guard<std::mutex> lock(runSoundsMutex);
        made = runSoundsMade;
    }
    // Every clip is made once and shared: the list made ahead is the list made now.
    return made.valid() ? made.get() : makeRunSoundsNow();
}

} // namespace game
