// The SDL_mixer backend on SDL's "dummy" sound driver (no device, nothing heard): channels for
// loops and one-shots, one conversion per clip, mute and listener silence, and a clear failure
// when no driver can be opened. Nothing here waits for sound to finish.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

AudioClipPtr clipOf(const std::string& name, double seconds, int rate) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples.resize(size_t(seconds * rate));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t((i / 30) % 2 ? 800 : -800);
    return c;
}

// Runs with SDL_AUDIODRIVER set to `driver`, putting the old value and the recording backend back.
class AudioSdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) saved_ = d, hadDriver_ = true;
    }
    void TearDown() override {
        shutdownSdlAudio();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        Audio::setBackend(nullptr);
        Log::setStderr(true);
    }
    SdlAudioBackend* install(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        std::string error;
        if (!installSdlAudio(eng, error)) {
            lastError = error;
            return nullptr;
        }
        return dynamic_cast<SdlAudioBackend*>(&Audio::backend());
    }

    Engine eng;
    std::string lastError;

private:
    std::string saved_;
    bool hadDriver_ = false;
};

TEST_F(AudioSdlBackendTest, ABurstOfOneShotsNeverCutsTheMusic) {
    SdlAudioBackend* sdl = install("dummy");
    ASSERT_NE(sdl, nullptr) << lastError;
    const AudioClipPtr music = clipOf("music", 2.0, 22050);
    const AudioClipPtr coin = clipOf("coin", 0.5, 44100);
    const int musicVoice = sdl->start(music, 0.5, true);
    ASSERT_GE(musicVoice, 0);
    std::vector<int> coins;
    for (int i = 0; i < 60; ++i) coins.push_back(sdl->start(coin, 0.75, false));
    for (int v : coins) EXPECT_GE(v, 0);
    EXPECT_TRUE(sdl->isPlaying(musicVoice));
    // The oldest one-shots gave way to the newest; the loop's channel was never touched.
    int playing = 0;
    for (int v : coins) playing += sdl->isPlaying(v) ? 1 : 0;
    EXPECT_LE(playing, SdlAudioBackend::effectChannels);
    for (int i = 0; i < 60 - SdlAudioBackend::effectChannels; ++i) EXPECT_FALSE(sdl->isPlaying(coins[size_t(i)])) << i;
    // Each clip was converted once, whatever the number of plays.
    EXPECT_EQ(sdl->cachedClips(), 2u);
    sdl->stop(musicVoice);
    EXPECT_FALSE(sdl->isPlaying(musicVoice));
}

TEST_F(AudioSdlBackendTest, MuteAndTheListenerSilenceWithoutStopping) {
    SdlAudioBackend* sdl = install("dummy");
    ASSERT_NE(sdl, nullptr) << lastError;
    GameObject* ear = eng.createObject("Ear");
    ear->addComponent<AudioListener>();
    auto* source = eng.createObject("Music")->addComponent<AudioSource>();
    source->clip = clipOf("music", 2.0, 44100);
    source->loop = true;
    source->volume = 0.5;
    source->play();
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 64);
    source->mute = true;
    eng.runFrame(1.0 / 60.0);
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 0);
    EXPECT_TRUE(source->isPlaying());
    source->mute = false;
    eng.runFrame(1.0 / 60.0);
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 64);

    // The listener off silences the world's voices, not the interface's; a hold silences both.
    const int tap = sdl->start(clipOf("tap", 1.0, 44100), 0.25, false, AudioGroup::Interface);
    EXPECT_EQ(sdl->mixerVolume(tap), 32);
    ear->setActive(false);
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 0);
    EXPECT_EQ(sdl->mixerVolume(tap), 32);
    EXPECT_TRUE(source->isPlaying());
    const int tapWhilePaused = sdl->start(clipOf("tap", 1.0, 44100), 0.5, false, AudioGroup::Interface);
    const int effectWhilePaused = sdl->start(clipOf("coin", 1.0, 44100), 0.5, false);
    EXPECT_EQ(sdl->mixerVolume(tapWhilePaused), 64);
    EXPECT_EQ(sdl->mixerVolume(effectWhilePaused), 0);
    // A volume change while silenced is kept for when the sound comes back.
    source->volume = 0.25;
    eng.runFrame(1.0 / 60.0);
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 0);
    eng.system<AudioSystem>().setHeld(true);
    EXPECT_EQ(sdl->mixerVolume(tap), 0);
    EXPECT_EQ(sdl->mixerVolume(tapWhilePaused), 0);
    eng.system<AudioSystem>().setHeld(false);
    EXPECT_EQ(sdl->mixerVolume(tap), 32);
    ear->setActive(true);
    EXPECT_EQ(sdl->mixerVolume(source->voice()), 32);
    EXPECT_EQ(sdl->mixerVolume(effectWhilePaused), 64);
    EXPECT_EQ(sdl->mixerVolume(tap), 32);
}

TEST_F(AudioSdlBackendTest, NoUsableDriverLeavesTheRecordingBackendWithAReason) {
    Audio::setBackend(std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(install("no-such-sound-driver"), nullptr);
    EXPECT_NE(lastError.find("no-such-sound-driver"), std::string::npos) << lastError;
    ASSERT_NE(Audio::recording(), nullptr);
    // The game goes on, silently.
    auto* source = eng.createObject("Music")->addComponent<AudioSource>();
    source->clip = clipOf("music", 1.0, 44100);
    source->play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSdlBackendTest, ShuttingDownPutsTheRecordingBackendBack) {
    ASSERT_NE(install("dummy"), nullptr) << lastError;
    EXPECT_EQ(Audio::recording(), nullptr);
    shutdownSdlAudio();
    EXPECT_NE(Audio::recording(), nullptr);
    // And it can be opened again.
    EXPECT_NE(install("dummy"), nullptr) << lastError;
}

} // namespace
