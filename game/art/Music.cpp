#include "game/art/Music.h"

#include "engine/core/BackgroundTask.h"

#include "game/art/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace game {

namespace {

using Synth = SoundSynth;
using Buffer = SoundSynth::Buffer;

constexpr double kRate = Synth::sampleRate;
constexpr float kInvRate = 1.0f / float(Synth::sampleRate);
constexpr double kEighth = 60.0 / Music::beatsPerMinute / 2.0;
constexpr double kBar = 8 * kEighth;
constexpr int kRest = 100;

// A note of the melody: a degree of the scale from D4 (0 = D4, 7 = D5, -3 = A3) and its length
// in eighths.
struct Note {
    int degree;
    int eighths;
};

// Sixteen bars in four phrases: the theme, its answer, a climb to the upper D, the theme closing
// back on D, with a pick-up into the loop's first bar.
const Note kMelody[] = {
    // Theme.
    {4, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {3, 2},
    {4, 3}, {3, 1}, {2, 1}, {1, 1}, {0, 2},
    {0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 2},
    {4, 6}, {kRest, 2},
    // Answer.
    {4, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {3, 2},
    {4, 1}, {5, 1}, {6, 2}, {5, 1}, {4, 1}, {3, 2},
    {2, 1}, {3, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 2},
    {0, 6}, {kRest, 2},
    // Climb.
    {7, 2}, {6, 1}, {5, 1}, {4, 2}, {5, 1}, {6, 1},
    {7, 3}, {8, 1}, {7, 1}, {6, 1}, {5, 2},
    {4, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 2}, {3, 1}, {4, 1},
    {5, 1}, {4, 1}, {3, 1}, {2, 1}, {4, 4},
    // Theme, closing.
    {4, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {3, 2},
    {4, 3}, {3, 1}, {2, 1}, {1, 1}, {0, 2},
    {1, 1}, {2, 1}, {3, 1}, {2, 1}, {1, 2}, {0, 1}, {1, 1},
    {0, 4}, {kRest, 2}, {2, 1}, {3, 1},
};

// The bass's root for each bar (MIDI): mostly D, with C, G and the Hijaz colour of E flat.
const int kRoots[Music::bars] = {38, 38, 38, 38, 38, 36, 38, 38, 43, 43, 38, 38, 38, 38, 39, 38};

// The ney's long tones: MIDI note, first bar, length in bars.
struct Tone {
    int midi;
    int bar;
    int length;
};
const Tone kNey[] = {{69, 0, 2}, {69, 2, 2}, {72, 4, 2}, {69, 6, 2}, {74, 8, 2},
                     {74, 10, 2}, {69, 12, 2}, {70, 14, 1}, {69, 15, 1}};

// MIDI note of a scale degree of Hijaz on D4.
int degreeMidi(int degree) {
    static const int offsets[7] = {0, 1, 4, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int index = degree - octave * 7;
    return 62 + 12 * octave + offsets[index];
}

size_t at(double seconds) { return Synth::samplesFor(seconds < 0 ? 0 : seconds); }

// Per-sample factor of an exponential decay with time constant tau seconds.
float decayStep(double tau) { return float(std::exp(-1.0 / (tau * kRate))); }

// Doum: the drum's deep centre stroke, a sine falling to about 95 Hz with a soft thump.
std::vector<float> doum(uint32_t seed) {
    std::vector<float> out(Synth::samplesFor(0.45));
    Synth::Noise noise(seed);
    const size_t attack = Synth::samplesFor(0.002);
    const float bodyStep = decayStep(0.16), thumpStep = decayStep(0.015), pitchStep = decayStep(0.03);
    float body = 0.8f, thump = 2.5f, sweep = 90.0f;
    Synth::Phase phase;
    float lp = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        lp += 0.05f * (noise.next() - lp);
        const float a = i < attack ? float(i) / float(attack) : 1.0f;
        const float s = Synth::lookupTurn(Synth::sineTable(), phase.advance((95.0f + sweep) * kInvRate));
        out[i] = (s * body + lp * thump) * a;
        body *= bodyStep;
        thump *= thumpStep;
        sweep *= pitchStep;
    }
    return out;
}

// Tek: the sharp rim stroke, band-passed noise over a short ping.
std::vector<float> tek(uint32_t seed) {
    std::vector<float> out(Synth::samplesFor(0.12));
    Synth::Noise noise(seed);
    const size_t attack = Synth::samplesFor(0.0008);
    const float coef = Synth::Filter::coefficient(3200.0f);
    const float noiseStep = decayStep(0.022), pingStep = decayStep(0.03);
    float rim = 1.5f, ping = 0.35f, soft = 0.0f;
    Synth::Filter f;
    Synth::Phase phase;
    for (size_t i = 0; i < out.size(); ++i) {
        const float a = i < attack ? float(i) / float(attack) : 1.0f;
        const float s = Synth::lookupTurn(Synth::sineTable(), phase.advance(700.0f * kInvRate));
        // The band-pass lets some fizz through far above its centre: a low-pass takes it off.
        soft += 0.5f * (f.step(noise.next(), coef, 0.8f) - soft);
        out[i] = (soft * rim + s * ping) * a;
        rim *= noiseStep;
        ping *= pingStep;
    }
    return out;
}

// Riq jingles: a short hiss of noise in the band of small cymbals (about 2.5 to 8 kHz).
std::vector<float> jingle(uint32_t seed) {
    std::vector<float> out(Synth::samplesFor(0.07));
    Synth::Noise noise(seed);
    const size_t attack = Synth::samplesFor(0.002);
    const float step = decayStep(0.025);
    float env = 1.0f, lp = 0.0f, top = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float x = noise.next();
        lp += 0.35f * (x - lp);
        top += 0.6f * ((x - lp) - top);
        const float a = i < attack ? float(i) / float(attack) : 1.0f;
        out[i] = top * env * a;
        env *= step;
    }
    return out;
}

// The ney's breath: two seconds of band-passed noise, shared by every ney note.
const std::vector<float>& breathNoise() {
    static const std::vector<float> air = [] {
        std::vector<float> a(Synth::samplesFor(2.0));
        Synth::Noise noise(0xa1eu);
        Synth::Filter f;
        const float coef = Synth::Filter::coefficient(1100.0f);
        for (float& v : a) v = f.step(noise.next(), coef, 1.3f);
        return a;
    }();
    return air;
}

// A ney-like tone: a sine with weak overtones, slow vibrato and a breath of noise, strongest as
// the note speaks.
std::vector<float> ney(double hz, double seconds, size_t breathFrom) {
    static const std::vector<float> voice = Synth::harmonicTable({1.0f, 0.2f, 0.06f});
    const std::vector<float>& air = breathNoise();
    const double attack = 0.5, release = 0.8;
    std::vector<float> out(Synth::samplesFor(seconds + release));
    const size_t attackEnd = Synth::samplesFor(attack), holdEnd = Synth::samplesFor(seconds);
    const float releaseStep = decayStep(release / 5.0), chiffStep = decayStep(0.1);
    float fade = 1.0f, chiff = 0.6f, vibrato = 1.0f, env = 0.0f;
    const float cycles = float(hz) * kInvRate;
    Synth::Phase phase;
    size_t b = breathFrom % air.size();
    for (size_t i = 0; i < out.size(); ++i) {
        // Vibrato and the swell move slowly: work them out every 32 samples.
        if ((i & 31) == 0) {
            const double t = double(i) / kRate;
            vibrato = float(1.0 + 0.006 * std::min(1.0, t / 0.8) * Synth::sine(5.2 * t));
            env = i < attackEnd ? Synth::sine(0.25 * double(i) / double(attackEnd)) : 1.0f;
        }
        if (i >= holdEnd) fade *= releaseStep;
        const float breath = air[b] * (0.35f + chiff);
        if (++b == air.size()) b = 0;
        chiff *= chiffStep;
        out[i] = (Synth::lookupTurn(voice.data(), phase.advance(cycles * vibrato)) + breath) * env * fade;
    }
    // The release ends in exact silence.
    const size_t fadeLen = std::min(out.size(), Synth::samplesFor(0.05));
    for (size_t k = 0; k < fadeLen; ++k) out[out.size() - 1 - k] *= float(k) / float(fadeLen);
    return out;
}

// Rendered notes and strokes by what they are, so a note played again is mixed, not rendered
// again. The same note always sounds the same pluck, as a sampled instrument would.
class Strokes {
public:
    const std::vector<float>& pluck(int midi, double hold, double decay, float brightness) {
        const Key k{midi, int(hold * 1000.0 + 0.5), int(decay * 1000.0), int(brightness * 100.0f), 0};
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
        const uint32_t seed = 0x9e37u + uint32_t(midi) * 7919u + uint32_t(k.hold) * 31u;
        return cache_[k] = Synth::pluck(Synth::noteHz(midi), hold, decay, brightness, seed);
    }
    const std::vector<float>& ney(int midi, double seconds) {
        const Key k{midi, int(seconds * 1000.0 + 0.5), 0, 0, 1};
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
        return cache_[k] = game::ney(Synth::noteHz(midi), seconds, size_t(midi) * 1543u);
    }

private:
    struct Key {
        int midi, hold, decay, brightness, kind;
        bool operator<(const Key& o) const {
            return std::tie(kind, midi, hold, decay, brightness) < std::tie(o.kind, o.midi, o.hold, o.decay, o.brightness);
        }
    };
    std::map<Key, std::vector<float>> cache_;
};

// A feedback echo of a dotted eighth, worked round the loop: a first pass over the loop's last
// seconds warms it up, so the echoes of the end sound at the start, then the full pass writes
// the result in place.
void loopEcho(std::vector<float>& bus, double delaySeconds, float feedback, float wet) {
    const size_t d = Synth::samplesFor(delaySeconds);
    std::vector<float> ring(d, 0.0f);
    float lp = 0.0f;
    size_t p = 0;
    // By then the feedback has died away below a thousandth.
    const size_t warm = std::min(bus.size(), Synth::samplesFor(delaySeconds * 8.0));
    for (size_t i = bus.size() - warm; i < bus.size(); ++i) {
        lp += 0.45f * (ring[p] - lp);
        ring[p] = bus[i] + lp * feedback;
        if (++p == d) p = 0;
    }
    for (size_t i = 0; i < bus.size(); ++i) {
        lp += 0.45f * (ring[p] - lp);
        const float dry = bus[i];
        ring[p] = dry + lp * feedback;
        if (++p == d) p = 0;
        bus[i] = dry + lp * wet;
    }
}

} // namespace

engine::AudioClipPtr Music::make() {
    const size_t length = Synth::samplesFor(loopSeconds());
    Buffer mix{std::vector<float>(length, 0.0f), true};
    Buffer melody{std::vector<float>(length, 0.0f), true};
    Synth::Noise feel(0xfee1u);
    Strokes strokes;

    // A few takes of each drum stroke, so repeats are not identical.
    std::vector<float> doums[2] = {doum(0xd001u), doum(0xd002u)};
    std::vector<float> teks[3] = {tek(0x7e01u), tek(0x7e02u), tek(0x7e03u)};
    std::vector<float> jingles[2] = {jingle(0x1101u), jingle(0x1102u)};
    int take = 0;

    // Small, fixed irregularities of timing (a few milliseconds) and strength.
    auto nudge = [&](double t) { return at(t + 0.003 * feel.next()); };
    auto vary = [&](float g) { return g * (1.0f + 0.08f * feel.next()); };
    const float drums = 0.7f, bass = 0.45f;
    auto hitDoum = [&](double t, float g) { mix.mix(doums[take++ % 2], nudge(t), drums * vary(g)); };
    auto hitTek = [&](double t, float g) { mix.mix(teks[take++ % 3], nudge(t), drums * vary(g)); };

    for (int bar = 0; bar < bars; ++bar) {
        const double b = bar * kBar;
        const bool fill = bar % 8 == 7;
        // Maqsum: doum tek . tek doum . tek ka.
        hitDoum(b, 1.0f);
        hitTek(b + 1 * kEighth, 0.55f);
        hitTek(b + 3 * kEighth, 0.6f);
        hitDoum(b + 4 * kEighth, 0.85f);
        if (!fill) {
            hitTek(b + 6 * kEighth, 0.6f);
            hitTek(b + 7 * kEighth, 0.3f);
            if (bar % 2 == 1) {
                hitTek(b + 2 * kEighth, 0.25f);
                hitTek(b + 5.5 * kEighth, 0.25f);
            }
        } else {
            // A roll of sixteenths rising into the next phrase.
            for (int k = 0; k < 7; ++k) hitTek(b + (4.5 + 0.5 * k) * kEighth, 0.3f + 0.07f * k);
        }
        for (int e = 0; e < 8; ++e)
            mix.mix(jingles[e % 2], nudge(b + (e + 0.5) * kEighth), drums * vary(e % 2 ? 0.16f : 0.1f));

        // Bass on the doums: root, fifth, root, octave.
        const int root = kRoots[bar];
        mix.mix(strokes.pluck(root, 2.6 * kEighth, 1.6, 0.35f), nudge(b), bass * vary(1.0f));
        mix.mix(strokes.pluck(root + 7, 0.8 * kEighth, 1.2, 0.35f), nudge(b + 3 * kEighth), bass * vary(0.6f));
        mix.mix(strokes.pluck(root, 1.8 * kEighth, 1.6, 0.35f), nudge(b + 4 * kEighth), bass * vary(0.9f));
        mix.mix(strokes.pluck(root + 12, 1.6 * kEighth, 1.2, 0.4f), nudge(b + 6 * kEighth), bass * vary(0.5f));
    }

    // The oud: long notes are played as a tremolo of sixteenths, as an oud player would.
    double t = 0.0;
    for (const Note& n : kMelody) {
        const double start = t * kEighth;
        t += n.eighths;
        if (n.degree == kRest) continue;
        const int midi = degreeMidi(n.degree);
        if (n.eighths >= 4) {
            const int count = n.eighths * 2;
            for (int k = 0; k < count; ++k) {
                const bool last = k == count - 1;
                const float g = k == 0 ? 1.0f : (k % 2 ? 0.55f : 0.7f);
                melody.mix(strokes.pluck(midi, last ? 0.3 : kEighth / 2, 1.1, 0.5f), nudge(start + k * kEighth / 2), vary(g));
            }
        } else {
            melody.mix(strokes.pluck(midi, n.eighths * kEighth * 0.95, 1.1, 0.55f), nudge(start), vary(0.95f));
        }
    }
    for (const Tone& tone : kNey) melody.mix(strokes.ney(tone.midi, tone.length * kBar - 0.2), at(tone.bar * kBar), 0.16f);
    loopEcho(melody.samples, 3 * kEighth / 2, 0.32f, 0.22f);
    mix.mix(melody.samples, 0, 0.75f);
    // Peaks a little past the knee of the soft clip: the drum hits are rounded, not cut.
    return Synth::finish("Background", std::move(mix.samples), 1.15f, true);
}

namespace {

std::once_flag musicStarted;
std::shared_future<engine::AudioClipPtr> musicClip;

} // namespace

void Music::prepareInBackground() {
    std::call_once(musicStarted, [] { musicClip = engine::startInBackground(&Music::make).share(); });
}

engine::AudioClipPtr Music::background() {
    std::call_once(musicStarted, [] {
        std::promise<engine::AudioClipPtr> made;
        made.set_value(make());
        musicClip = made.get_future().share();
    });
    return musicClip.get();
}

} // namespace game
