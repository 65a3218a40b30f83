#include "game/services/AudiosManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/art/EventSounds.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/services/PlayerSettings.h"
#include "game/services/SavedKeys.h"

#include <algorithm>

namespace game {
namespace {
// The music's volume at the player's full music volume.
constexpr double kMusicVolume = 0.5;
// A loop's volume at the player's full effects volume: under the music.
constexpr double kLoopVolume = 0.35;
} // namespace

void AudiosManager::onStart() {
    instance = this;
    startRoutine(background());
}

engine::Routine AudiosManager::background() {
    co_await engine::WaitSeconds{0.1};
    go = engine().createObject("Audio Background");
    goId_ = go->id();
    sourcebg = go->addComponent<engine::AudioSource>();
    if (!backgroundClip && backgroundClipSource) backgroundClip = backgroundClipSource();
    sourcebg->clip = backgroundClip;
    sourcebg->volume = kMusicVolume * PlayerSettings::musicVolume();
    sourcebg->loop = true;
    // Only a stored 0 turns the music off; absent (or unreadable) means sound on.
    if (keys::has(keys::Mute)) sourcebg->mute = keys::getInt(keys::Mute) == 0;
    sourcebg->play();
}

engine::AudioSource* AudiosManager::musicSource() const {
    // The music object may have gone on its own (it belongs to the scene): never use a dead one.
    if (!go || engine().findById(goId_) != go || go->pendingRemoval()) return nullptr;
    return sourcebg;
}

bool AudiosManager::soundSettingOn() { return keys::getInt(keys::Mute) != 0; }

int32_t AudiosManager::FindSound(const std::string& name) const {
    for (size_t i = 0; i < musicClips.size(); ++i)
        if (musicClips[i].soundName == name) return int32_t(i);
    return int32_t(musicClips.size());
}

void AudiosManager::PlayingSound(const std::string& name) {
    engine::AudioSource* music = musicSource();
    // Before the music exists (the first 0.1 s) there is no mute state to follow: drop it.
    if (!music) return;
    if (music->mute) return;
    const int32_t index = FindSound(name);
    if (index >= int32_t(musicClips.size())) {
        if (warnedNames_.insert(name).second) engine::Log::warnf("AudiosManager: no sound named \"{}\"", name);
        return;
    }
    const SoundGroup& group = musicClips[size_t(index)];
    engine::Camera* camera = engine::Camera::main(engine());
    const engine::Vec3 at = camera ? camera->transform().position() : transform().position();
    engine::AudioSource::playClipAtPoint(engine(), group.audioClip, at, group.volume * PlayerSettings::effectsVolume());
}

void AudiosManager::PlayingCoin() {
    const double now = time().time;
    coinStep_ = now - lastCoinTime_ <= coinStepSeconds ? std::min(coinStep_ + 1, coinSteps - 1) : 0;
    lastCoinTime_ = now;
    PlayingSound(coinStepName(coinStep_));
}

engine::AudioSource* AudiosManager::liveLoop(const Loop& loop) const {
    engine::GameObject* o = engine().findById(loop.objectId);
    if (!o || o->pendingRemoval()) return nullptr;
    return loop.source;
}

engine::AudioSource* AudiosManager::loopSource(const std::string& name) const {
    for (const Loop& l : loops_)
        if (l.name == name) return liveLoop(l);
    return nullptr;
}

void AudiosManager::setLoop(const std::string& name, bool on) {
    for (auto it = loops_.begin(); it != loops_.end(); ++it) {
        if (it->name != name) continue;
        engine::AudioSource* source = liveLoop(*it);
        if (on && source) return;
        if (source) engine().destroy(&source->gameObject());
        loops_.erase(it);
        break;
    }
    if (!on) return;
    const engine::AudioClipPtr clip = eventSound(name);
    if (!clip) return;
    engine::GameObject* o = engine().createObject("Loop " + name, &gameObject());
    auto* source = o->addComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->volume = kLoopVolume * PlayerSettings::effectsVolume();
    engine::AudioSource* music = musicSource();
    source->mute = !music || music->mute || GameControll::pause;
    source->play();
    loops_.push_back({name, o->id(), source});
}

void AudiosManager::onUpdate() {
    engine::AudioSource* music = musicSource();
    if (music) {
        // The player's music volume, followed as it changes.
        music->volume = kMusicVolume * PlayerSettings::musicVolume();
        if (followHero) {
            if (Controller::iDie)
                music->mute = true;
            else if (GameControll::SaveMe && soundSettingOn())
                music->mute = false;
        }
    }
    // Loops are heard only while effects are: not before the music exists, not while it is
    // muted (the setting, a death), not while paused.
    for (const Loop& l : loops_)
        if (engine::AudioSource* source = liveLoop(l)) {
            source->mute = !music || music->mute || GameControll::pause;
            source->volume = kLoopVolume * PlayerSettings::effectsVolume();
        }
}

void AudiosManager::onDestroyed() {
    if (instance == this) instance = nullptr;
}

} // namespace game
