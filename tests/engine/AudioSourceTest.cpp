// The audio model on the recording backend: sources (play, volume, mute, loop, stop), the
// listener that silences everything, one-shots at a point, and the backend being replaced.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Sources and listeners are driven through an engine whose backend records every start, and the
// tests read back the clip, volume, group and voice it was given. The backend goes in before the
// scene's components are added, so they share one list of starts. Clips run out as frames advance,
// so a test moves time by running frames. Writes to plain fields such as mute or volume are
// checked after a frame, while switching a listener, an object or the hold is checked at once. Two
// tests build their own engine because the fixture's scene already has a listener.
constexpr double kFrame = 0.125;

// A clip of `seconds` of a quiet square wave.
AudioClipPtr clipOf(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 8000;
    // The sample count and the rate together set the length: 0.2 seconds at 8000 a second gives
    // 1600 samples.
    c->samples.resize(size_t(seconds * 8000));
    // The sign flips every 20 samples, so a full wave takes 40 and the tone is 200 Hz.
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t((i / 20) % 2 ? 1000 : -1000);
    return c;
}

// Gives each test a fresh engine and a fresh recording backend. The engine is a member, so it is
// destroyed after TearDown has run.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Audio::setBackend(std::make_unique<RecordingAudioBackend>());
        // Fetched after setBackend has taken ownership, so rec is a borrowed pointer and must not
        // be used once another backend is installed.
        rec = Audio::recording();
        ear = engine.createObject("Ear");
        ear->addComponent<AudioListener>();
        speaker = engine.createObject("Speaker");
        source = speaker->addComponent<AudioSource>();
        source->clip = clipOf("tone", 1.0);
    }
    void TearDown() override { Log::setStderr(true); }
    // Moves time on by n eighths of a second. Binary floating point holds 0.125 exactly, so sums
    // like 7 x 0.125 = 0.875 bring no rounding into the checks on when a clip ends.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }

    Engine engine;
    RecordingAudioBackend* rec = nullptr;
    GameObject* ear = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayStartsTheClipWithItsVolumeAndLoop) {
    source->volume = 0.4;
    source->loop = true;
    source->play();
    ASSERT_EQ(rec->started().size(), 1u);
    EXPECT_EQ(rec->started()[0].clip, "tone");
    EXPECT_DOUBLE_EQ(rec->started()[0].volume, 0.4);
    EXPECT_TRUE(rec->started()[0].loop);
    EXPECT_TRUE(source->isPlaying());
    // Playing again restarts: the first voice stops, a second one starts.
    const int first = source->voice();
    source->play();
    EXPECT_FALSE(rec->isPlaying(first));
    // count goes by starts, ended voices included, so it reads 2 here while playingCount sees a
    // single live voice.
    EXPECT_EQ(rec->count("tone"), 2);
    EXPECT_EQ(rec->playingCount(), 1);
}

TEST_F(AudioSourceTest, MuteKeepsPlayingSilentlyAndUnmuteBringsTheVolumeBack) {
    source->volume = 0.5;
    source->loop = true;
    source->play();
    const int voice = source->voice();
    source->mute = true;
    // mute is a plain field, so a frame has to run before the backend hears of the change.
    frames(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->voice(), voice);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(voice), 0.0);
    source->mute = false;
    // Changed together with mute, so the voice must come back at the new volume and not at the 0.5
    // it had before.
    source->volume = 0.8;
    frames(1);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(voice), 0.8);
    // Still the one voice: mute never restarts the clip.
    EXPECT_EQ(rec->count("tone"), 1);
}

TEST_F(AudioSourceTest, AOneShotEndsWithItsClipAndALoopGoesOn) {
    source->play();
    frames(7); // 0.875 s of a 1 s clip
    EXPECT_TRUE(source->isPlaying());
    // Nine frames make 1.125 s, past the end of the 1 s clip, and the source then reports -1 as
    // its voice.
    frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->voice(), -1);

    source->loop = true;
    source->play();
    // 40 frames are 5 s, five times the clip's length.
    frames(40);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(rec->playingCount(), 0);
}

TEST_F(AudioSourceTest, HidingOrRemovingTheSourceStopsItsSound) {
    source->loop = true;
    source->play();
    // No frame runs before the next check: deactivating the object has to stop the voice by
    // itself.
    speaker->setActive(false);
    EXPECT_EQ(rec->playingCount(), 0);
    // An inactive source refuses to play and says so.
    LogCapture log;
    source->play();
    // Still the one start from before: a refused play does not reach the backend.
    EXPECT_EQ(rec->count("tone"), 1);
    EXPECT_TRUE(log.contains("not active"));

    speaker->setActive(true);
    source->play();
    EXPECT_EQ(rec->playingCount(), 1);
    engine.destroy(speaker);
    // The check on a destroyed object's sound comes after a frame, unlike the one on a deactivated
    // object above.
    frames(1);
    EXPECT_EQ(rec->playingCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceGoesLive) {
    GameObject* o = engine.createObject("Awake");
    // Switched off before the component is added, so that clip and playOnAwake are already set
    // when the source first goes live.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = clipOf("awake", 1.0);
    s->playOnAwake = true;
    EXPECT_EQ(rec->count("awake"), 0);
    o->setActive(true);
    EXPECT_EQ(rec->count("awake"), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OnlyALiveListenerLetsSoundBeHeard) {
    EXPECT_TRUE(rec->masterEnabled());
    source->loop = true;
    source->play();
    EXPECT_DOUBLE_EQ(rec->audibleVolume(source->voice()), 1.0);

    // A second listener keeps sound on while the first is switched off.
    GameObject* second = engine.createObject("Second ear");
    auto* other = second->addComponent<AudioListener>();
    ear->getComponent<AudioListener>()->setEnabled(false);
    EXPECT_TRUE(rec->masterEnabled());
    // Now both listeners are disabled, and the master switch goes off without waiting for a frame.
    other->setEnabled(false);
    EXPECT_FALSE(rec->masterEnabled());
    EXPECT_DOUBLE_EQ(rec->audibleVolume(source->voice()), 0.0);
    // The source played on unheard and is heard again when a listener returns.
    EXPECT_TRUE(source->isPlaying());
    second->getComponent<AudioListener>()->setEnabled(true);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(source->voice()), 1.0);
    // Removing the last listener silences everything again.
    engine.destroy(second);
    frames(1);
    EXPECT_FALSE(rec->masterEnabled());
}

TEST_F(AudioSourceTest, InterfaceSoundsAreHeardWithoutAListenerButNotWhileHeld) {
    // A world loop, an interface loop, and one-shots of each while the listener is off.
    source->loop = true;
    // No frame runs anywhere in this test, so time stands still and the 0.2 s one-shots below
    // cannot run out before their last check.
    source->play();
    auto* panel = engine.createObject("Panel")->addComponent<AudioSource>();
    panel->clip = clipOf("panel", 1.0);
    panel->group = AudioGroup::Interface;
    panel->loop = true;
    panel->volume = 0.6;
    panel->play();
    EXPECT_EQ(rec->started().back().group, AudioGroup::Interface);
    ear->getComponent<AudioListener>()->setEnabled(false);
    EXPECT_FALSE(rec->masterEnabled());
    EXPECT_TRUE(rec->interfaceEnabled());
    EXPECT_DOUBLE_EQ(rec->audibleVolume(source->voice()), 0.0);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(panel->voice()), 0.6);
    AudioSource::playClipAtPoint(engine, clipOf("tap", 0.2), Vec3(0.0), 0.5, AudioGroup::Interface);
    const int tap = rec->started().back().voice;
    // The group is left out here, and the check on the recorded start shows that it falls back to
    // World.
    AudioSource::playClipAtPoint(engine, clipOf("coin", 0.2), Vec3(0.0), 0.5);
    const int coin = rec->started().back().voice;
    EXPECT_EQ(rec->started().back().group, AudioGroup::World);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(tap), 0.5);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(coin), 0.0);
    // A hold (an advertisement) silences the interface too, and lets it go again.
    engine.system<AudioSystem>().setHeld(true);
    EXPECT_FALSE(rec->interfaceEnabled());
    EXPECT_DOUBLE_EQ(rec->audibleVolume(panel->voice()), 0.0);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(tap), 0.0);
    // The hold ends while the listener is still off, so the interface must come back without the
    // world's sounds.
    engine.system<AudioSystem>().setHeld(false);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(tap), 0.5);
    // The listener back: everything is heard.
    ear->getComponent<AudioListener>()->setEnabled(true);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(source->voice()), 1.0);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(coin), 0.5);
    EXPECT_DOUBLE_EQ(rec->audibleVolume(panel->voice()), 0.6);
}

// Uses no fixture, since that would add a listener. An interface sound is heard without one and so
// gives no warning, while the first world sound is silent and does.
TEST(AudioWithoutListener, OnlyTheWorldsFirstStartSaysNothingHearsIt) {
    Log::setStderr(false);
    Audio::setBackend(std::make_unique<RecordingAudioBackend>());
    RecordingAudioBackend* rec = Audio::recording();
    LogCapture log;
    {
        Engine engine;
        AudioSource::playClipAtPoint(engine, clipOf("tap", 0.2), Vec3(0.0), 1.0, AudioGroup::Interface);
        EXPECT_EQ(log.count("no AudioListener"), 0);
        EXPECT_DOUBLE_EQ(rec->audibleVolume(rec->started().back().voice), 1.0);
        AudioSource::playClipAtPoint(engine, clipOf("coin", 0.2), Vec3(0.0), 1.0);
        EXPECT_EQ(log.count("no AudioListener"), 1);
        EXPECT_DOUBLE_EQ(rec->audibleVolume(rec->started().back().voice), 0.0);
    }
    Log::setStderr(true);
}

TEST(AudioWithoutListener, NothingIsHeardAndTheFirstStartSaysWhy) {
    Log::setStderr(false);
    Audio::setBackend(std::make_unique<RecordingAudioBackend>());
    RecordingAudioBackend* rec = Audio::recording();
    LogCapture log;
    {
        // The inner scope destroys the engine before the last count of playing voices. The backend
        // belongs to Audio and outlives it, so rec can still be read.
        Engine engine;
        auto* s = engine.createObject("Speaker")->addComponent<AudioSource>();
        s->clip = clipOf("tone", 1.0);
        s->play();
        // A second silent start, which must not log the warning again.
        s->play();
        EXPECT_FALSE(rec->masterEnabled());
        EXPECT_DOUBLE_EQ(rec->audibleVolume(s->voice()), 0.0);
        EXPECT_EQ(log.count("no AudioListener"), 1);
    }
    // The engine's sounds end with it.
    EXPECT_EQ(rec->playingCount(), 0);
    Log::setStderr(true);
}

TEST_F(AudioSourceTest, OneShotsAtAPointFadeOnlyFarFromTheListener) {
    // Far from the origin, so the expected gains hold only if distance is measured from the
    // listener.
    ear->transform().setPosition(Vec3(3, 2, -99000));
    const struct {
        double distance;
        double gain;
    } cases[] = {{0.0, 1.0}, {5.0, 1.0}, {10.0, 1.0}, {20.0, 0.5}, {40.0, 0.25}};
    for (const auto& c : cases) {
        // Empties the list of starts, so that each pass finds its own start at index 0.
        rec->clear();
        AudioSource::playClipAtPoint(clipOf("ping", 0.2), Vec3(3, 2, -99000 + c.distance), 0.75);
        ASSERT_EQ(rec->started().size(), 1u) << c.distance;
        EXPECT_NEAR(rec->started()[0].volume, 0.75 * c.gain, 1e-12) << c.distance;
        EXPECT_FALSE(rec->started()[0].loop);
    }
    // Many at once: each one is its own voice.
    frames(2);
    ASSERT_EQ(rec->playingCount(), 0);
    // No frame runs between the starts, so the 40 half-second clips overlap in full. The five
    // frames that follow make 0.625 s, enough to end them.
    for (int i = 0; i < 40; ++i) AudioSource::playClipAtPoint(clipOf("coin", 0.5), Vec3(3, 2, -99000), 1.0);
    EXPECT_EQ(rec->playingCount(), 40);
    frames(5);
    EXPECT_EQ(rec->playingCount(), 0);
}

TEST_F(AudioSourceTest, ALoopCarriesOnWhenTheBackendIsReplaced) {
    source->loop = true;
    source->volume = 0.5;
    source->play();
    auto fresh = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, which leaves fresh empty. From here on the test reads next and leaves
    // rec alone.
    RecordingAudioBackend* next = fresh.get();
    Audio::setBackend(std::move(fresh));
    // The source starts its loop again on the new backend during this frame, with its clip and
    // volume.
    frames(1);
    ASSERT_EQ(next->started().size(), 1u);
    EXPECT_EQ(next->started()[0].clip, "tone");
    EXPECT_DOUBLE_EQ(next->started()[0].volume, 0.5);
    EXPECT_TRUE(source->isPlaying());
    // The listener's state reaches the new backend too.
    ear->getComponent<AudioListener>()->setEnabled(false);
    EXPECT_FALSE(next->masterEnabled());
}

} // namespace
