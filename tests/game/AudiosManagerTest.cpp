// The sound manager on the recording backend: the music's start and its "Mute" rule, the
// named effects, death and revive, and the edges (unknown names, the first 0.1 s, reloads).
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/services/AudiosManager.h"
#include "game/services/SavedKeys.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using game::AudiosManager;
using game::Controller;
using game::GameControll;
namespace keys = game::keys;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A short clip that stands for a sound of the scene.
engine::AudioClipPtr clipOf(const std::string& name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(4410, int16_t(500));
    return c;
}

class AudiosManagerTest : public preftest::ProtectedPrefsFixture {
protected:
    void SetUp() override {
        ProtectedPrefsFixture::SetUp();
        engine::Log::setStderr(false);
        engine::Audio::setBackend(std::make_unique<engine::RecordingAudioBackend>());
        rec = engine::Audio::recording();
        Controller::iDie = false;
        GameControll::SaveMe = false;
        AudiosManager::instance = nullptr;
    }
    void TearDown() override {
        Controller::iDie = false;
        GameControll::SaveMe = false;
        engine::Log::setStderr(true);
        ProtectedPrefsFixture::TearDown();
    }

    // The scene: a camera that hears, far down the street, and the manager with its list.
    AudiosManager* build(engine::Engine& e) {
        engine::GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(engine::Vec3(0.0, 4.0, -98990.0));
        cam->addComponent<engine::Camera>();
        cam->addComponent<engine::AudioListener>();
        auto* m = e.createObject("Audios")->addComponent<AudiosManager>();
        m->backgroundClip = clipOf("music");
        for (const char* name : {"Swipe", "Hit", "Coin", "Power"}) m->musicClips.push_back({clipOf(name), name});
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.runFrame(kFrame);
    }
    // Starts the manager and lets its 0.1 s pass.
    void startRun() {
        manager = build(eng);
        frames(8);
        ASSERT_NE(manager->musicSource(), nullptr);
    }
    // What the music is heard at now.
    double musicHeard() const { return rec->audibleVolume(manager->musicSource()->voice()); }
    // Asks for a sound and says whether a clip of that name started.
    bool plays(const std::string& name) {
        const int before = rec->count(name);
        manager->PlayingSound(name);
        return rec->count(name) > before;
    }

    engine::Engine eng;
    engine::RecordingAudioBackend* rec = nullptr;
    AudiosManager* manager = nullptr;
};

TEST_F(AudiosManagerTest, MusicStartsAfterATenthOfASecondLoopingAtHalfVolume) {
    manager = build(eng);
    EXPECT_EQ(AudiosManager::instance, nullptr);
    frames(1);
    EXPECT_EQ(AudiosManager::instance, manager);
    EXPECT_EQ(eng.find("Audio Background"), nullptr);
    frames(6); // 7/60 s
    engine::GameObject* bg = eng.find("Audio Background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getComponent<engine::AudioSource>(), manager->musicSource());
    ASSERT_EQ(rec->count("music"), 1);
    const auto& s = rec->started().front();
    EXPECT_EQ(s.clip, "music");
    EXPECT_DOUBLE_EQ(s.volume, 0.5);
    EXPECT_TRUE(s.loop);
    frames(600);
    EXPECT_TRUE(manager->musicSource()->isPlaying());
    EXPECT_EQ(rec->count("music"), 1);
}

TEST_F(AudiosManagerTest, AMusicStillBeingMadeIsAskedForOnceWhenTheMusicBeginsNotBefore) {
    manager = build(eng);
    manager->backgroundClip = nullptr;
    int asked = 0;
    manager->backgroundClipSource = [&] {
        ++asked;
        return clipOf("late tune");
    };
    frames(6); // 6/60 s: the music has not begun, and its clip is not wanted yet
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(eng.find("Audio Background"), nullptr);
    frames(1);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(rec->count("late tune"), 1);
    EXPECT_TRUE(rec->started().front().loop);
    frames(120);
    EXPECT_EQ(asked, 1);
    // A clip set in the scene wins over the source.
    engine::Engine other;
    AudiosManager::instance = nullptr;
    AudiosManager* second = build(other);
    int askedSecond = 0;
    second->backgroundClipSource = [&] {
        ++askedSecond;
        return clipOf("late tune");
    };
    for (int i = 0; i < 10; ++i) other.runFrame(kFrame);
    EXPECT_EQ(askedSecond, 0);
    EXPECT_EQ(rec->count("music"), 1);
}

TEST_F(AudiosManagerTest, TheSoundSettingRulesMusicAndEffectsForTheWholeRun) {
    // Absent and 1 are sound on; only 0 is off.
    const std::optional<int> settings[] = {std::nullopt, 1, 0};
    for (const std::optional<int>& setting : settings) {
        SCOPED_TRACE(setting ? std::to_string(*setting) : "absent");
        engine::PreferenceStore::instance().deleteAll();
        if (setting) keys::setInt(keys::Mute, *setting);
        engine::Engine run;
        AudiosManager* m = build(run);
        for (int i = 0; i < 8; ++i) run.runFrame(kFrame);
        engine::AudioSource* music = m->musicSource();
        ASSERT_NE(music, nullptr);
        const bool on = !setting || *setting != 0;
        EXPECT_EQ(music->mute, !on);
        EXPECT_DOUBLE_EQ(rec->audibleVolume(music->voice()), on ? 0.5 : 0.0);
        // The music plays either way (silently when off): it is started once.
        EXPECT_TRUE(music->isPlaying());

        // A death and a revive later the setting still rules.
        Controller::iDie = true;
        run.runFrame(kFrame);
        Controller::iDie = false;
        GameControll::SaveMe = true;
        run.runFrame(kFrame);
        GameControll::SaveMe = false;
        run.runFrame(kFrame);
        EXPECT_EQ(music->mute, !on);
        rec->clear();
        for (const char* name : {"Swipe", "Hit", "Coin", "Power"}) m->PlayingSound(name);
        EXPECT_EQ(rec->started().size(), on ? 4u : 0u);
    }
}

TEST_F(AudiosManagerTest, DeathSilencesMusicAndEffectsUntilARevive) {
    startRun();
    EXPECT_TRUE(plays("Coin"));
    Controller::iDie = true;
    frames(1);
    EXPECT_DOUBLE_EQ(musicHeard(), 0.0);
    EXPECT_FALSE(plays("Hit"));
    // Dead no longer, but without the revive shield: nothing changes.
    Controller::iDie = false;
    frames(3);
    EXPECT_TRUE(manager->musicSource()->mute);
    EXPECT_FALSE(plays("Coin"));
    // The revive shield brings both back, and its end leaves them on.
    GameControll::SaveMe = true;
    frames(1);
    EXPECT_DOUBLE_EQ(musicHeard(), 0.5);
    EXPECT_TRUE(plays("Power"));
    GameControll::SaveMe = false;
    frames(10);
    EXPECT_DOUBLE_EQ(musicHeard(), 0.5);
    EXPECT_TRUE(plays("Swipe"));
    // Same music voice throughout: muting never restarts it.
    EXPECT_EQ(rec->count("music"), 1);
}

TEST_F(AudiosManagerTest, AReviveWithTheSettingOffLeavesTheMusicMuted) {
    keys::setInt(keys::Mute, 0);
    startRun();
    GameControll::SaveMe = true;
    frames(5);
    EXPECT_TRUE(manager->musicSource()->mute);
    EXPECT_FALSE(plays("Coin"));
}

TEST_F(AudiosManagerTest, EffectsPlayOnceAtTheCameraWithTheirGroupsVolume) {
    startRun();
    manager->musicClips[2].volume = 0.3f;
    rec->clear();
    manager->PlayingSound("Coin");
    manager->PlayingSound("Swipe");
    ASSERT_EQ(rec->started().size(), 2u);
    EXPECT_EQ(rec->started()[0].clip, "Coin");
    EXPECT_NEAR(rec->started()[0].volume, 0.3, 1e-6);
    EXPECT_FALSE(rec->started()[0].loop);
    // The default 0.75, whatever the music's 0.5.
    EXPECT_EQ(rec->started()[1].clip, "Swipe");
    EXPECT_NEAR(rec->started()[1].volume, 0.75, 1e-6);
}

TEST_F(AudiosManagerTest, TheFirstOfTwoSameNamedGroupsPlaysAndNamesAreExact) {
    manager = build(eng);
    manager->musicClips.insert(manager->musicClips.begin() + 1, {clipOf("first coin"), "Coin", 0.6f});
    manager->musicClips.push_back({clipOf("second coin"), "Coin", 0.9f});
    frames(8);
    rec->clear();
    manager->PlayingSound("Coin");
    ASSERT_EQ(rec->started().size(), 1u);
    EXPECT_EQ(rec->started()[0].clip, "first coin");
    EXPECT_NEAR(rec->started()[0].volume, 0.6, 1e-6);
    // Case matters: "coin" names no group.
    EXPECT_FALSE(plays("coin"));
}

TEST_F(AudiosManagerTest, AnUnknownNamePlaysNothingAndIsWarnedOncePerName) {
    startRun();
    engine::LogCapture log;
    rec->clear();
    manager->PlayingSound("Jump");
    manager->PlayingSound("Jump");
    manager->PlayingSound("Dash");
    manager->PlayingSound("Jump");
    EXPECT_TRUE(rec->started().empty());
    EXPECT_EQ(log.count("\"Jump\""), 1);
    EXPECT_EQ(log.count("\"Dash\""), 1);
    // Known names still play after that.
    EXPECT_TRUE(plays("Hit"));
}

TEST_F(AudiosManagerTest, CallsInTheFirstTenthOfASecondAreDropped) {
    manager = build(eng);
    // Before its first frame, and during the 0.1 s before the music exists.
    manager->PlayingSound("Coin");
    Controller::iDie = true;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        manager->PlayingSound("Swipe");
    }
    EXPECT_EQ(manager->musicSource(), nullptr);
    EXPECT_TRUE(rec->started().empty());
    // Once it exists, the dead hero's rule applies on the next frame.
    frames(3);
    ASSERT_NE(manager->musicSource(), nullptr);
    EXPECT_TRUE(manager->musicSource()->mute);
    EXPECT_FALSE(plays("Coin"));
}

TEST_F(AudiosManagerTest, TheInstanceGoesWithItsSceneAndTheNextLoadMakesANewOne) {
    eng.registerScene("main", [this](engine::Engine& e) { build(e); });
    eng.loadSceneNow("main");
    frames(8);
    AudiosManager* first = AudiosManager::instance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->musicSource(), nullptr);
    eng.loadSceneNow("main");
    // Between the load and the new manager's start nothing points at the old one.
    EXPECT_EQ(AudiosManager::instance, nullptr);
    EXPECT_EQ(rec->playingCount(), 0);
    frames(8);
    ASSERT_NE(AudiosManager::instance, nullptr);
    EXPECT_EQ(eng.componentsOfType<AudiosManager>().size(), 1u);
    EXPECT_EQ(AudiosManager::instance, eng.componentsOfType<AudiosManager>().front());
    EXPECT_EQ(rec->count("music"), 2);
    EXPECT_EQ(rec->playingCount(), 1);
    EXPECT_TRUE(AudiosManager::instance->musicSource()->isPlaying());
}

TEST_F(AudiosManagerTest, AMusicObjectRemovedOnItsOwnIsNotUsed) {
    startRun();
    eng.destroy(eng.find("Audio Background"));
    frames(1);
    EXPECT_EQ(manager->musicSource(), nullptr);
    Controller::iDie = true;
    frames(1);
    EXPECT_FALSE(plays("Coin"));
}

} // namespace
