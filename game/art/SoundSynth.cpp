#include "game/art/SoundSynth.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

const float* SoundSynth::sineTable() {
    static const std::vector<float> table = harmonicTable({1.0f});
    return table.data();
}

std::vector<float> SoundSynth::harmonicTable(const std::vector<float>& levels) {
    std::vector<float> t(size_t(tableSize) + 1, 0.0f);
    for (int i = 0; i < tableSize; ++i)
        for (size_t k = 0; k < levels.size(); ++k)
            t[size_t(i)] += levels[k] * float(std::sin(2.0 * kPi * double(k + 1) * i / tableSize));
    t[size_t(tableSize)] = t[0];
    return t;
}

float SoundSynth::Filter::coefficient(float hz) {
    // Past about a sixth of the sample rate this filter form goes unstable: keep below it.
    return 2.0f * float(std::sin(kPi * std::min(double(hz), sampleRate / 6.5) / sampleRate));
}

float SoundSynth::softClip(float x) {
    const float a = std::fabs(x);
    if (a <= 0.7f) return x;
    // u / (1 + u) starts with slope 1, as the line below the knee ends, and never reaches 1.
    const float u = (a - 0.7f) * 4.0f;
    const float bent = 0.7f + 0.25f * u / (1.0f + u);
    return x < 0 ? -bent : bent;
}

double SoundSynth::noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

void SoundSynth::Buffer::mix(const std::vector<float>& sound, size_t start, float gain) {
    const size_t n = samples.size();
    if (n == 0) return;
    size_t from = 0;
    size_t at = start;
    if (at >= n) {
        if (!wrap) return;
        at %= n;
    }
    // Contiguous runs: up to the end of the buffer, then (looping) again from its start.
    while (from < sound.size()) {
        const size_t run = std::min(sound.size() - from, n - at);
        float* dst = samples.data() + at;
        const float* src = sound.data() + from;
        for (size_t i = 0; i < run; ++i) dst[i] += gain * src[i];
        from += run;
        if (!wrap) break;
        at = 0;
    }
}

std::vector<float> SoundSynth::pluck(double hz, double hold, double decay, float brightness, uint32_t seed) {
    // The loop delay is L whole samples, half a sample in the averaging filter and the
    // all-pass's fraction: together one period of the note.
    const double delay = sampleRate / hz - 0.5;
    int length = int(delay);
    double frac = delay - length;
    if (frac < 0.2) {
        length -= 1;
        frac += 1.0;
    }
    if (length < 2) return {};
    const float c = float((1.0 - frac) / (1.0 + frac));
    // Loss per trip round the loop for a 60 dB fall in `decay` seconds.
    const float loss = float(std::pow(0.001, 1.0 / (hz * decay)));

    // The pluck: low-passed noise, with its mean removed so the string holds no offset.
    std::vector<float> line(static_cast<size_t>(length));
    Noise noise(seed);
    // Two low-pass stages: a pluck has a sharp edge, but not a fizz of white noise.
    float smooth = 0.0f, smoother = 0.0f;
    const float k = 0.15f + 0.8f * std::clamp(brightness, 0.0f, 1.0f);
    for (float& s : line) {
        smooth += k * (noise.next() - smooth);
        smoother += k * (smooth - smoother);
        s = smoother;
    }
    float mean = 0.0f;
    for (float s : line) mean += s;
    mean /= float(length);
    for (float& s : line) s -= mean;

    // After the hold the string is damped: a quick exponential fall, the last part of which
    // also fades to exactly nothing.
    const double release = 0.04;
    const size_t holdSamples = samplesFor(hold);
    const size_t tail = samplesFor(release * 5.0);
    const size_t total = holdSamples + tail;
    const size_t fadeFrom = holdSamples + tail / 2;
    const float releaseStep = float(std::exp(-1.0 / (release * sampleRate)));
    const size_t attack = samplesFor(0.0015);
    float env = 1.0f;
    float prevOut = 0.0f, apIn = 0.0f, apOut = 0.0f;
    size_t p = 0;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i) {
        const float o = line[p];
        const float avg = loss * 0.5f * (o + prevOut);
        prevOut = o;
        const float ap = c * avg + apIn - c * apOut;
        apIn = avg;
        apOut = ap;
        line[p] = ap;
        if (++p == size_t(length)) p = 0;
        if (i >= holdSamples) env *= releaseStep;
        float a = i < attack ? float(i) / float(attack) : 1.0f;
        if (i >= fadeFrom) a *= float(total - 1 - i) / float(total - 1 - fadeFrom);
        out[i] = o * env * a;
    }
    return out;
}

engine::AudioClipPtr SoundSynth::finish(const std::string& name, std::vector<float> samples, float peak, bool loop) {
    double sum = 0.0;
    float lo = samples.empty() ? 0.0f : samples[0];
    float hi = lo;
    for (float s : samples) {
        sum += s;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // NaN and infinity poison the sum: one test covers every sample.
    if (!std::isfinite(sum)) engine::fatalError("sound '" + name + "' has a non-finite sample");
    const float mean = samples.empty() ? 0.0f : float(sum / double(samples.size()));
    const float top = std::max(hi - mean, mean - lo);
    const float scale = top > 0.0f ? peak / top : 0.0f;
    const size_t fade = loop ? 0 : std::min(samples.size() / 4, samplesFor(0.004));
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    clip->channels = 1;
    clip->samples.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = softClip((samples[i] - mean) * scale);
        // Ends of a one-shot go to silence smoothly (no click at start or stop).
        if (i < fade) v *= float(i) / float(fade);
        const size_t fromEnd = samples.size() - 1 - i;
        if (fromEnd < fade) v *= float(fromEnd) / float(fade);
        clip->samples[i] = int16_t(v >= 0.0f ? v * 32767.0f + 0.5f : v * 32767.0f - 0.5f);
    }
    return clip;
}

} // namespace game
