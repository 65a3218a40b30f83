#include "game/art/EventSounds.h"

#include "game/art/Sounds.h"
#include "game/art/SoundSynth.h"

#include <cmath>
#include <map>
#include <mutex>

namespace game {

namespace {

using Synth = SoundSynth;
constexpr double kRate = Synth::sampleRate;
constexpr double kPi = 3.14159265358979;

// A note of sine partials (ratios, levels), each decaying faster the higher it is.
void note(std::vector<float>& out, double at, double hz, double seconds, double tau, float gain,
          const std::vector<double>& ratios = {1.0, 2.0, 3.0}, const std::vector<float>& levels = {1.0f, 0.3f, 0.1f}) {
    const size_t start = Synth::samplesFor(at);
    const size_t n = Synth::samplesFor(seconds);
    const size_t attack = Synth::samplesFor(0.003);
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double f = hz * ratios[k];
        if (f > 10000.0) continue;
        const double partTau = tau / (1.0 + 0.6 * double(k));
        double phase = 0.0;
        for (size_t i = 0; i < n && start + i < out.size(); ++i) {
            const double t = double(i) / kRate;
            const double a = i < attack ? double(i) / double(attack) : 1.0;
            out[start + i] += float(Synth::sine(phase) * levels[k] * gain * a * std::exp(-t / partTau));
            phase += f / kRate;
        }
    }
}

// A sine gliding from hz0 to hz1 (exponentially) under an envelope that rises and falls.
void glide(std::vector<float>& out, double at, double seconds, double hz0, double hz1, float gain, double rise = 0.01) {
    const size_t start = Synth::samplesFor(at);
    const size_t n = Synth::samplesFor(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double u = double(i) / double(n);
        const double t = double(i) / kRate;
        const double hz = hz0 * std::pow(hz1 / hz0, u);
        const double env = std::min(1.0, t / rise) * std::pow(1.0 - u, 1.5);
        out[start + i] += float((Synth::sine(phase) + 0.25 * Synth::sine(2.0 * phase)) * env * gain);
        phase += hz / kRate;
    }
}

// Band-passed noise whose centre sweeps from hz0 to hz1, under a sine-shaped swell.
void whoosh(std::vector<float>& out, double at, double seconds, double hz0, double hz1, float gain, uint32_t seed, float q = 1.2f) {
    const size_t start = Synth::samplesFor(at);
    const size_t n = Synth::samplesFor(seconds);
    Synth::Noise noise(seed);
    Synth::Filter f;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double u = double(i) / double(n);
        const double hz = hz0 * std::pow(hz1 / hz0, u);
        const double env = std::sin(kPi * std::pow(u, 0.6));
        out[start + i] += float(f.process(noise.next(), float(hz), q) * env * gain);
    }
}

// A short knock: a low sine dropping quickly with a click on top.
void knock(std::vector<float>& out, double at, double hz, double tau, float gain, uint32_t seed) {
    const size_t start = Synth::samplesFor(at);
    Synth::Noise noise(seed);
    double phase = 0.0;
    float lp = 0.0f;
    for (size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / kRate;
        const double f = hz * (1.0 + 0.6 * std::exp(-t / 0.01));
        lp += 0.5f * (noise.next() - lp);
        out[i] += float((Synth::sine(phase) * std::exp(-t / tau) + lp * 0.6 * std::exp(-t / 0.006)) * gain);
        phase += f / kRate;
    }
}

std::vector<float> buffer(double seconds) { return std::vector<float>(Synth::samplesFor(seconds), 0.0f); }

const std::vector<double> kSquare = {1.0, 3.0, 5.0, 7.0};
const std::vector<float> kSquareLevels = {1.0f, 1.0f / 3, 1.0f / 5, 1.0f / 7};
const std::vector<double> kBell = {1.0, 2.0, 3.0, 4.2, 5.4};
const std::vector<float> kBellLevels = {1.0f, 0.4f, 0.15f, 0.08f, 0.04f};

engine::AudioClipPtr coinStep(int step) {
    // The coin's two bell notes, a whole tone higher per step.
    std::vector<float> s = buffer(0.42);
    const double up = 2.0 * step;
    note(s, 0.0, Synth::noteHz(83 + up), 0.2, 0.05, 0.8f, {1.0, 2.0, 3.0, 4.2}, {1.0f, 0.35f, 0.12f, 0.05f});
    note(s, 0.07, Synth::noteHz(88 + up), 0.35, 0.13, 1.0f, {1.0, 2.0, 3.0, 4.2}, {1.0f, 0.35f, 0.12f, 0.05f});
    return Synth::finish(coinStepName(step), std::move(s), 0.75f, false);
}

engine::AudioClipPtr make(const std::string& name) {
    using namespace sound;
    for (int k = 1; k < coinSteps; ++k)
        if (name == coinStepName(k)) return coinStep(k);
    if (name == jump) {
        // An upward flick: a rising tone over a light whoosh.
        std::vector<float> s = buffer(0.22);
        glide(s, 0.0, 0.2, 320.0, 820.0, 0.7f);
        whoosh(s, 0.0, 0.22, 900.0, 3200.0, 0.8f, 0x1a3);
        return Synth::finish(name, std::move(s), 0.65f, false);
    }
    if (name == roll) {
        // A downward tumble: falling noise and a low drop.
        std::vector<float> s = buffer(0.3);
        whoosh(s, 0.0, 0.3, 2200.0, 380.0, 1.0f, 0x2b7, 0.9f);
        glide(s, 0.02, 0.25, 260.0, 90.0, 0.5f);
        return Synth::finish(name, std::move(s), 0.65f, false);
    }
    if (name == lane) {
        // A quick sideways swish, narrower than the jump's.
        std::vector<float> s = buffer(0.16);
        whoosh(s, 0.0, 0.16, 1400.0, 2600.0, 1.0f, 0x3c1, 0.6f);
        return Synth::finish(name, std::move(s), 0.55f, false);
    }
    if (name == land) {
        // Feet on the stones: a soft low thump.
        std::vector<float> s = buffer(0.16);
        knock(s, 0.0, 95.0, 0.045, 1.0f, 0x4d9);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    if (name == bump) {
        // A shoulder against a wall: a hollow wooden knock, higher and shorter than the death thud.
        std::vector<float> s = buffer(0.14);
        knock(s, 0.0, 210.0, 0.03, 1.0f, 0x5e3);
        knock(s, 0.035, 160.0, 0.025, 0.5f, 0x5e4);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    if (name == powerEnding) {
        // Two short square beeps: time is running out.
        std::vector<float> s = buffer(0.3);
        note(s, 0.0, 988.0, 0.1, 0.05, 0.8f, kSquare, kSquareLevels);
        note(s, 0.14, 988.0, 0.12, 0.05, 0.8f, kSquare, kSquareLevels);
        return Synth::finish(name, std::move(s), 0.5f, false);
    }
    if (name == magnetHum) {
        // An electric hum with a slow wobble; one second, seamless as a loop.
        std::vector<float> s = buffer(1.0);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kRate;
            const double wobble = 0.75 + 0.25 * std::sin(2.0 * kPi * 4.0 * t);
            s[i] = float((std::sin(2.0 * kPi * 110.0 * t) + 0.5 * std::sin(2.0 * kPi * 220.0 * t) +
                          0.2 * std::sin(2.0 * kPi * 330.0 * t)) * wobble);
        }
        return Synth::finish(name, std::move(s), 0.35f, true);
    }
    if (name == carpetTakeOff) {
        // A rising rush of air with a shimmer on top.
        std::vector<float> s = buffer(0.7);
        whoosh(s, 0.0, 0.7, 300.0, 2400.0, 1.0f, 0x6f1, 1.0f);
        glide(s, 0.05, 0.6, 300.0, 1200.0, 0.35f, 0.2);
        return Synth::finish(name, std::move(s), 0.7f, false);
    }
    if (name == wind) {
        // Steady wind with slow gusts; two seconds, the gusts whole periods so the loop is seamless.
        std::vector<float> s = buffer(2.0);
        Synth::Noise noise(0x7a5);
        Synth::Filter f;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kRate;
            const double gust = 0.6 + 0.4 * std::sin(2.0 * kPi * 0.5 * t);
            s[i] = float(f.process(noise.next(), float(500.0 + 300.0 * gust), 1.5f) * gust);
        }
        return Synth::finish(name, std::move(s), 0.35f, true);
    }
    if (name == shieldEnd) {
        // The shield's glow going out: two falling bell notes.
        std::vector<float> s = buffer(0.45);
        note(s, 0.0, Synth::noteHz(81), 0.25, 0.08, 0.8f, kBell, kBellLevels);
        note(s, 0.11, Synth::noteHz(74), 0.34, 0.12, 0.8f, kBell, kBellLevels);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    if (name == newBest) {
        // A little fanfare: C E G C rising, the last held.
        std::vector<float> s = buffer(0.95);
        const int notes[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k)
            note(s, 0.09 * k, Synth::noteHz(notes[k]), k == 3 ? 0.6 : 0.2, k == 3 ? 0.22 : 0.08, 0.8f, kSquare, kSquareLevels);
        note(s, 0.27, Synth::noteHz(96), 0.5, 0.15, 0.3f, kBell, kBellLevels);
        return Synth::finish(name, std::move(s), 0.75f, false);
    }
    if (name == revive) {
        // A shimmering lift: a bell chord over a rising sweep.
        std::vector<float> s = buffer(0.9);
        glide(s, 0.0, 0.8, 220.0, 880.0, 0.4f, 0.15);
        for (int k = 0; k < 3; ++k) note(s, 0.12 + 0.08 * k, Synth::noteHz(79 + 4 * k), 0.6, 0.2, 0.6f, kBell, kBellLevels);
        return Synth::finish(name, std::move(s), 0.7f, false);
    }
    if (name == tap) {
        // A light, dry click.
        std::vector<float> s = buffer(0.05);
        note(s, 0.0, 1400.0, 0.05, 0.008, 1.0f, {1.0, 2.7}, {1.0f, 0.3f});
        return Synth::finish(name, std::move(s), 0.5f, false);
    }
    if (name == buy) {
        // Coins into the till: two quick bright bells and a sparkle.
        std::vector<float> s = buffer(0.5);
        note(s, 0.0, Synth::noteHz(88), 0.2, 0.06, 0.8f, kBell, kBellLevels);
        note(s, 0.08, Synth::noteHz(95), 0.4, 0.14, 1.0f, kBell, kBellLevels);
        whoosh(s, 0.06, 0.2, 5000.0, 8000.0, 0.3f, 0x8b3, 0.4f);
        return Synth::finish(name, std::move(s), 0.7f, false);
    }
    if (name == select) {
        // Putting it on: a soft two-note pluck upwards.
        std::vector<float> s = buffer(0.3);
        note(s, 0.0, Synth::noteHz(76), 0.15, 0.05, 0.8f);
        note(s, 0.07, Synth::noteHz(83), 0.23, 0.08, 0.8f);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    if (name == cannotAfford) {
        // A low double buzz, falling: not enough coins.
        std::vector<float> s = buffer(0.34);
        note(s, 0.0, 220.0, 0.14, 0.08, 0.8f, kSquare, kSquareLevels);
        note(s, 0.16, 175.0, 0.18, 0.09, 0.8f, kSquare, kSquareLevels);
        return Synth::finish(name, std::move(s), 0.55f, false);
    }
    if (name == gift) {
        // A present opened: a major arpeggio up two octaves and a shower of sparkles.
        std::vector<float> s = buffer(1.1);
        const int notes[] = {72, 76, 79, 84, 88, 91};
        for (int k = 0; k < 6; ++k) note(s, 0.06 * k, Synth::noteHz(notes[k]), 0.7, 0.18, 0.7f, kBell, kBellLevels);
        whoosh(s, 0.2, 0.8, 4000.0, 9000.0, 0.25f, 0x9c7, 0.3f);
        return Synth::finish(name, std::move(s), 0.75f, false);
    }
    if (name == missionReward) {
        // A task done: three bells, the last a fifth above.
        std::vector<float> s = buffer(0.75);
        note(s, 0.0, Synth::noteHz(79), 0.3, 0.1, 0.8f, kBell, kBellLevels);
        note(s, 0.1, Synth::noteHz(79), 0.3, 0.1, 0.8f, kBell, kBellLevels);
        note(s, 0.2, Synth::noteHz(86), 0.55, 0.2, 1.0f, kBell, kBellLevels);
        return Synth::finish(name, std::move(s), 0.7f, false);
    }
    if (name == gameOver) {
        // The run is over: three notes falling in a minor key, the last long.
        std::vector<float> s = buffer(1.1);
        const int notes[] = {67, 63, 60};
        for (int k = 0; k < 3; ++k)
            note(s, 0.2 * k, Synth::noteHz(notes[k]), k == 2 ? 0.7 : 0.24, k == 2 ? 0.3 : 0.12, 0.8f, kSquare, kSquareLevels);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    if (name == tick) {
        // A woodblock tick.
        std::vector<float> s = buffer(0.07);
        note(s, 0.0, 1800.0, 0.07, 0.012, 1.0f, {1.0, 1.6, 2.3}, {1.0f, 0.5f, 0.2f});
        return Synth::finish(name, std::move(s), 0.5f, false);
    }
    if (name == go) {
        // The countdown's last beat: a bright held tone.
        std::vector<float> s = buffer(0.35);
        note(s, 0.0, Synth::noteHz(84), 0.35, 0.12, 1.0f, kBell, kBellLevels);
        return Synth::finish(name, std::move(s), 0.6f, false);
    }
    return nullptr;
}

} // namespace

std::string coinStepName(int step) { return step <= 0 ? std::string("Coin") : "Coin+" + std::to_string(step); }

const std::vector<std::string>& eventSoundNames() {
    static const std::vector<std::string> names = [] {
        using namespace sound;
        std::vector<std::string> out = {jump,   roll,    lane, land, bump,          powerEnding, magnetHum, carpetTakeOff, wind,
                                        shieldEnd, newBest, revive, tap, buy,     select,      cannotAfford, gift, missionReward,
                                        gameOver,  tick,    go};
        for (int k = 1; k < coinSteps; ++k) out.push_back(coinStepName(k));
        return out;
    }();
    return names;
}

engine::AudioClipPtr makeEventSound(const std::string& name) {
    if (name == "Coin") return Sounds::makeCoin();
    return make(name);
}

engine::AudioClipPtr eventSound(const std::string& name) {
    // The run's sounds may be made ahead on a worker thread while the scene asks for others.
    static std::recursive_mutex guard;
    std::lock_guard<std::recursive_mutex> lock(guard);
    static std::map<std::string, engine::AudioClipPtr> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    engine::AudioClipPtr clip = name == "Coin" ? Sounds::coin() : make(name);
    if (clip) made.emplace(name, clip);
    return clip;
}

} // namespace game
