#pragma once
// Small building blocks for the game's sounds and music: a sine table, deterministic noise,
// a state-variable filter, a plucked string, soft clipping and the step from float samples to
// a clip. Everything is mono float at sampleRate until finished into 16-bit PCM.
#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SoundSynth {
public:
    // Sample rate of every clip we make.
    static constexpr int sampleRate = 44100;

    // White noise from a fixed seed (xorshift), uniform in -1..1.
    class Noise {
    public:
        explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
        float next() {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            return float(state_) * (2.0f / 4294967295.0f) - 1.0f;
        }

    private:
        uint32_t state_;
    };

    // Chamberlin state-variable filter; process() returns the band-pass output and leaves the
    // low-pass output in `low`.
    struct Filter {
        float low = 0.0f;
        float band = 0.0f;
        // Runs one sample at centre frequency hz with damping q (2 = wide, 0.2 = sharp).
        float process(float in, float hz, float q) { return step(in, coefficient(hz), q); }
        // The same with a coefficient from coefficient(), for a fixed frequency in a loop.
        float step(float in, float coef, float q) {
            low += coef * band;
            const float high = in - low - q * band;
            band += coef * high;
            return band;
        }
        // The tuning coefficient of a centre frequency.
        static float coefficient(float hz);
    };

    // A mono buffer that sounds are mixed into. A looping buffer wraps what runs past its end
    // around to its start, so the loop point is seamless; a one-shot drops it.
    struct Buffer {
        std::vector<float> samples;
        bool wrap = false;
        // Adds gain * sound into the buffer from sample `start`.
        void mix(const std::vector<float>& sound, size_t start, float gain);
    };

    // Sine of a phase in turns (0..1 is one cycle; any value is accepted), from a table.
    static float sine(double phase) { return lookup(sineTable(), phase); }
    // A table of one cycle (tableSize + 1 entries, the last equal to the first) read at a phase
    // in turns with linear interpolation.
    static float lookup(const float* table, double phase) {
        const double turns = phase - static_cast<double>(static_cast<int64_t>(phase)) + (phase < 0 ? 1.0 : 0.0);
        const double pos = turns * tableSize;
        int i = static_cast<int>(pos);
        if (i >= tableSize) i = tableSize - 1;
        const float frac = static_cast<float>(pos - i);
        return table[i] + (table[i + 1] - table[i]) * frac;
    }
    // The same for a phase already in 0..1 (the fast path of oscillators that wrap their phase).
    static float lookupTurn(const float* table, float turn) {
        const float pos = turn * float(tableSize);
        int i = static_cast<int>(pos);
        if (i >= tableSize) i = tableSize - 1;
        return table[i] + (table[i + 1] - table[i]) * (pos - float(i));
    }
    // A phase in turns that stays in 0..1: advance() by cycles per sample, read with lookupTurn.
    struct Phase {
        float turn = 0.0f;
        float advance(float cycles) {
            const float now = turn;
            turn += cycles;
            if (turn >= 1.0f) turn -= 1.0f;
            return now;
        }
    };
    // Entries in one cycle of a table.
    static constexpr int tableSize = 4096;
    // One cycle of a sine.
    static const float* sineTable();
    // One cycle of a sum of harmonics: levels[k] is the level of harmonic k + 1.
    static std::vector<float> harmonicTable(const std::vector<float>& levels);
    // Linear below 0.7, then bends smoothly (no corner) toward 0.95: a limiter that never
    // reaches full scale.
    static float softClip(float x);
    // Frequency of a MIDI note number (69 = A 440 Hz).
    static double noteHz(double midiNote);
    // Samples in a time span.
    static size_t samplesFor(double seconds) { return size_t(seconds * sampleRate + 0.5); }

    // A plucked string (Karplus-Strong): rings for `hold` seconds, then is damped away within a
    // short release. `decay` is the time the free string takes to fall by 60 dB; `brightness`
    // 0..1 shapes the pluck (low = mellow).
    static std::vector<float> pluck(double hz, double hold, double decay, float brightness, uint32_t seed);

    // Removes the mean, scales the peak to `peak` before soft clipping, fades the first and
    // last few milliseconds (one-shots only: a loop keeps its ends as they are) and makes the
    // clip. A non-finite sample is a programming error.
    static engine::AudioClipPtr finish(const std::string& name, std::vector<float> samples, float peak, bool loop);
};

} // namespace game
