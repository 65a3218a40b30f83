// The synthesized effects and music: audible, clean (no clipping, no offset, no clicks at the
// ends), the right length, registered under the names the run asks for, and a music loop whose
// seam is as smooth as any other point of it.
#include "game/art/EventSounds.h"
#include "game/art/Music.h"
#include "game/art/Sounds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kFull = 32767.0;

struct Level {
    double rms = 0;
    double mean = 0;
    int peak = 0;
};

// Level of samples [from, to) as fractions of full scale (peak in raw units).
Level levelOf(const engine::AudioClip& c, size_t from, size_t to) {
    Level l;
    double sum = 0, sq = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = c.samples[i];
        sum += s;
        sq += s * s;
        l.peak = std::max(l.peak, std::abs(int(c.samples[i])));
    }
    const double n = double(to - from);
    l.rms = std::sqrt(sq / n) / kFull;
    l.mean = sum / n / kFull;
    return l;
}

TEST(SoundClips, EveryEffectIsAudibleCleanAndShort) {
    const struct {
        const char* name;
        engine::AudioClipPtr clip;
    } effects[] = {{"Swipe", game::Sounds::makeSwipe()},
                   {"Hit", game::Sounds::makeHit()},
                   {"Coin", game::Sounds::makeCoin()},
                   {"Power", game::Sounds::makePower()}};
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        const engine::AudioClip& c = *e.clip;
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.channels, 1);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_GE(c.lengthSeconds(), 0.15);
        EXPECT_LE(c.lengthSeconds(), 1.0);
        const Level l = levelOf(c, 0, c.samples.size());
        EXPECT_GT(l.rms, 0.05);
        // Loud but never at full scale: the limiter keeps the top clear.
        EXPECT_GT(l.peak, int(0.5 * kFull));
        EXPECT_LT(l.peak, int(0.96 * kFull));
        EXPECT_LT(std::fabs(l.mean), 0.005);
        // Starts and stops at silence: no click.
        EXPECT_LE(std::abs(int(c.samples.front())), 30);
        EXPECT_LE(std::abs(int(c.samples.back())), 30);
    }
}

TEST(SoundClips, TheThudIsLowAndTheOthersAreBright) {
    // Share of a sound's energy below about 500 Hz (a one-pole low-pass, run twice).
    auto lowShare = [](const engine::AudioClip& c) {
        const double k = 1.0 - std::exp(-2.0 * 3.14159265 * 500.0 / c.sampleRate);
        double a = 0, b = 0, low = 0, all = 0;
        for (int16_t v : c.samples) {
            a += k * (v - a);
            b += k * (a - b);
            low += b * b;
            all += double(v) * v;
        }
        return low / all;
    };
    EXPECT_GT(lowShare(*game::Sounds::hit()), 0.5);
    EXPECT_LT(lowShare(*game::Sounds::coin()), 0.1);
    EXPECT_LT(lowShare(*game::Sounds::power()), 0.1);
    EXPECT_LT(lowShare(*game::Sounds::swipe()), 0.1);
}

TEST(SoundClips, TheRunsListMadeAheadOnAWorkerIsTheOneTheScenesShare) {
    game::prepareRunSoundsInBackground();
    game::prepareRunSoundsInBackground(); // asked twice, made once
    const std::vector<game::SoundGroup> ahead = game::makeRunSounds();
    ASSERT_GE(ahead.size(), 14u);
    EXPECT_EQ(ahead[0].audioClip, game::Sounds::swipe());
    EXPECT_EQ(ahead[1].audioClip, game::Sounds::hit());
    EXPECT_EQ(ahead[2].audioClip, game::Sounds::coin());
    EXPECT_EQ(ahead[3].audioClip, game::Sounds::power());
    const std::vector<game::SoundGroup> again = game::makeRunSounds();
    ASSERT_EQ(again.size(), ahead.size());
    for (size_t i = 4; i < ahead.size(); ++i) {
        SCOPED_TRACE(ahead[i].soundName);
        ASSERT_TRUE(ahead[i].audioClip);
        EXPECT_FALSE(ahead[i].audioClip->samples.empty());
        EXPECT_EQ(ahead[i].audioClip, game::eventSound(ahead[i].soundName)) << "the clip the game plays by that name";
        EXPECT_EQ(again[i].soundName, ahead[i].soundName);
        EXPECT_EQ(again[i].audioClip, ahead[i].audioClip);
    }
}

TEST(SoundClips, TheRunsListNamesTheFourEffectsAtTheDefaultVolume) {
    const std::vector<game::SoundGroup> list = game::makeRunSounds();
    ASSERT_GE(list.size(), 4u);
    const char* names[] = {"Swipe", "Hit", "Coin", "Power"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].soundName, names[i]);
        ASSERT_TRUE(list[i].audioClip);
        EXPECT_EQ(list[i].audioClip->name, names[i]);
        EXPECT_FLOAT_EQ(list[i].volume, 0.75f);
    }
    // Made once and shared by every scene that asks.
    EXPECT_EQ(game::makeRunSounds()[2].audioClip, game::Sounds::coin());
    // Past the four: each group plays the clip of its own name, once.
    std::set<std::string> seen;
    for (const game::SoundGroup& g : list) {
        ASSERT_TRUE(g.audioClip) << g.soundName;
        EXPECT_EQ(g.audioClip->name, g.soundName);
        EXPECT_TRUE(seen.insert(g.soundName).second) << g.soundName;
    }
    for (const char* name : {"Jump", "Roll", "Lane", "Land", "Bump", "PowerEnding", "CarpetUp", "ShieldEnd", "NewBest", "Revive",
                             "Coin+1", "Coin+7"})
        EXPECT_EQ(seen.count(name), 1u) << name;
}

TEST(SoundClips, TheMusicLoopsWithoutAJumpAtItsSeam) {
    const engine::AudioClipPtr music = game::Music::background();
    ASSERT_TRUE(music);
    const engine::AudioClip& c = *music;
    const size_t n = c.samples.size();
    EXPECT_GE(c.lengthSeconds(), 30.0);
    EXPECT_NEAR(c.lengthSeconds(), game::Music::loopSeconds(), 1e-3);

    const Level all = levelOf(c, 0, n);
    EXPECT_GT(all.rms, 0.06);
    EXPECT_LT(all.peak, int(0.96 * kFull));
    EXPECT_LT(std::fabs(all.mean), 0.002);

    // The step across the seam is no bigger than the steps inside the tune: it is below the
    // 99th percentile of all sample-to-sample steps and small against full scale.
    std::vector<int> steps(n - 1);
    for (size_t i = 1; i < n; ++i) steps[i - 1] = std::abs(int(c.samples[i]) - int(c.samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    const int seam = std::abs(int(c.samples[n - 1]) - int(c.samples[0]));
    EXPECT_LE(seam, p99);
    EXPECT_LT(seam, int(0.03 * kFull));

    // And the tune goes on through the seam (its tails are wrapped, not faded out): the
    // quarter-second either side of it is as alive as the rest.
    const size_t quarter = size_t(0.25 * c.sampleRate);
    EXPECT_GT(levelOf(c, n - quarter, n).rms, 0.4 * all.rms);
    EXPECT_GT(levelOf(c, 0, quarter).rms, 0.4 * all.rms);
}

TEST(SoundClips, TheMusicIsTheSameOnEveryRender) {
    const engine::AudioClipPtr again = game::Music::make();
    EXPECT_EQ(again->samples, game::Music::background()->samples);
}

} // namespace
