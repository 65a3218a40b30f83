// The synthesis blocks under the sounds: loop wrapping, string tuning, the limiter and the
// finishing step.
#include "game/art/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using game::SoundSynth;

namespace {

TEST(SoundSynth, ALoopWrapsWhatRunsPastItsEndAndAOneShotDropsIt) {
    const std::vector<float> sound = {1, 2, 3, 4};
    SoundSynth::Buffer loop{std::vector<float>(6, 0.0f), true};
    loop.mix(sound, 4, 0.5f);
    EXPECT_EQ(loop.samples, (std::vector<float>{1.5f, 2.0f, 0, 0, 0.5f, 1.0f}));
    // A start beyond the end lands where it would after whole turns.
    loop.mix(sound, 13, 1.0f);
    EXPECT_EQ(loop.samples, (std::vector<float>{1.5f, 3.0f, 2.0f, 3.0f, 4.5f, 1.0f}));

    SoundSynth::Buffer once{std::vector<float>(6, 0.0f), false};
    once.mix(sound, 4, 1.0f);
    once.mix(sound, 9, 1.0f);
    EXPECT_EQ(once.samples, (std::vector<float>{0, 0, 0, 0, 1.0f, 2.0f}));
}

// The strongest period of a sound, in samples, by autocorrelation over a range of lags.
double periodOf(const std::vector<float>& s, size_t from, int minLag, int maxLag) {
    double best = -1e30;
    int bestLag = minLag;
    const size_t window = 4096;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double r = 0;
        for (size_t i = from; i < from + window; ++i) r += double(s[i]) * s[i + size_t(lag)];
        if (r > best) {
            best = r;
            bestLag = lag;
        }
    }
    // Refine between the neighbouring lags with a parabola through the three values.
    auto at = [&](int lag) {
        double r = 0;
        for (size_t i = from; i < from + window; ++i) r += double(s[i]) * s[i + size_t(lag)];
        return r;
    };
    const double a = at(bestLag - 1), b = at(bestLag), c = at(bestLag + 1);
    return bestLag + 0.5 * (a - c) / (a - 2 * b + c);
}

TEST(SoundSynth, APluckedStringSoundsAtItsPitch) {
    // Notes across the tune's range: bass D2 to the oud's upper E flat.
    for (int midi : {38, 43, 57, 62, 66, 75}) {
        SCOPED_TRACE(midi);
        const double hz = SoundSynth::noteHz(midi);
        const std::vector<float> s = SoundSynth::pluck(hz, 0.6, 1.5, 0.5f, 7u);
        const double expected = SoundSynth::sampleRate / hz;
        const double period = periodOf(s, 2000, int(expected * 0.8), int(expected * 1.25));
        // Within 5 cents.
        EXPECT_NEAR(period / expected, 1.0, 0.003);
    }
}

TEST(SoundSynth, APluckRingsThenIsDampedToSilence) {
    const std::vector<float> s = SoundSynth::pluck(220.0, 0.3, 2.0, 0.5f, 11u);
    const size_t hold = SoundSynth::samplesFor(0.3);
    ASSERT_GT(s.size(), hold);
    auto rms = [&](size_t from, size_t to) {
        double q = 0;
        for (size_t i = from; i < to; ++i) q += double(s[i]) * s[i];
        return std::sqrt(q / double(to - from));
    };
    EXPECT_GT(rms(0, 2000), 0.05);
    // Still ringing at the end of the hold, then gone.
    EXPECT_GT(rms(hold - 1000, hold), 0.1 * rms(0, 2000));
    EXPECT_EQ(s.back(), 0.0f);
    double sum = 0;
    for (float v : s) sum += v;
    EXPECT_LT(std::fabs(sum / double(s.size())), 1e-3);
}

TEST(SoundSynth, TheSoftClipIsLinearBelowItsKneeAndNeverReachesFullScale) {
    const struct {
        float in;
        float low, high;
    } cases[] = {{0.0f, 0.0f, 0.0f},  {0.5f, 0.5f, 0.5f},    {-0.7f, -0.7f, -0.7f},  {0.8f, 0.77f, 0.8f},
                 {1.0f, 0.8f, 0.9f}, {-4.0f, -0.95f, -0.9f}, {100.0f, 0.945f, 0.95f}};
    for (const auto& c : cases) {
        const float out = SoundSynth::softClip(c.in);
        EXPECT_GE(out, c.low) << c.in;
        EXPECT_LE(out, c.high) << c.in;
    }
    // Rising everywhere: louder in is never quieter out.
    float prev = SoundSynth::softClip(-3.0f);
    for (float x = -3.0f; x <= 3.0f; x += 0.01f) {
        const float y = SoundSynth::softClip(x);
        EXPECT_GE(y, prev) << x;
        prev = y;
    }
}

TEST(SoundSynth, FinishingRemovesTheOffsetScalesThePeakAndFadesTheEnds) {
    // A 440 Hz tone riding on a large offset, starting and ending at full height.
    std::vector<float> s(8820);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6f + 0.3f * float(std::cos(2 * 3.14159265 * 440.0 * double(i) / 44100.0));
    const engine::AudioClipPtr clip = SoundSynth::finish("tone", s, 0.5f, false);
    ASSERT_EQ(clip->samples.size(), s.size());
    double sum = 0;
    int peak = 0;
    for (int16_t v : clip->samples) {
        sum += v;
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_LT(std::fabs(sum / double(s.size())), 40.0);
    EXPECT_NEAR(peak, 0.5 * 32767, 0.01 * 32767);
    EXPECT_EQ(clip->samples.front(), 0);
    EXPECT_EQ(clip->samples.back(), 0);
    // A loop keeps its ends: they are the seam, not edges.
    const engine::AudioClipPtr loop = SoundSynth::finish("loop", s, 0.5f, true);
    EXPECT_NEAR(loop->samples.front(), 0.5 * 32767, 0.01 * 32767);
}

} // namespace
