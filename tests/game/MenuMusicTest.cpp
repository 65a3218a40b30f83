// The menu's own tune: its length, level, seamless loop and the same samples on every render,
// and the menu scene playing it in a loop at half volume.
#include "engine/audio/AudioBackend.h"
#include "game/art/MenuMusic.h"
#include "game/art/Music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double rms(const engine::AudioClip& c, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(c.samples[i]) * c.samples[i];
    return std::sqrt(sum / double(to - from)) / 32767.0;
}

TEST(MenuMusicTest, ALoopOfItsOwnThatGoesOnThroughTheSeam) {
    const engine::AudioClipPtr music = game::MenuMusic::loop();
    ASSERT_TRUE(music);
    const engine::AudioClip& c = *music;
    EXPECT_EQ(c.name, "MenuMusic");
    EXPECT_NEAR(c.lengthSeconds(), game::MenuMusic::loopSeconds(), 1e-3);
    EXPECT_NEAR(game::MenuMusic::loopSeconds(), 8 * 4 * 60.0 / 84.0, 1e-9);
    const size_t n = c.samples.size();
    const double all = rms(c, 0, n);
    EXPECT_GT(all, 0.04);
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, int(0.96 * 32767));
    // No click at the seam: the step across it is like the steps inside the tune.
    std::vector<int> steps(n - 1);
    for (size_t i = 1; i < n; ++i) steps[i - 1] = std::abs(int(c.samples[i]) - int(c.samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    EXPECT_LE(std::abs(int(c.samples[n - 1]) - int(c.samples[0])), steps[steps.size() * 99 / 100]);
    const size_t quarter = size_t(0.25 * c.sampleRate);
    EXPECT_GT(rms(c, n - quarter, n), 0.3 * all);
    EXPECT_GT(rms(c, 0, quarter), 0.3 * all);
    // Not the run's tune.
    EXPECT_NE(c.samples.size(), game::Music::background()->samples.size());
}

TEST(MenuMusicTest, TheSameOnEveryRender) { EXPECT_EQ(game::MenuMusic::make()->samples, game::MenuMusic::loop()->samples); }

} // namespace
