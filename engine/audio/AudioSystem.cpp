/*
 * Holds the lists of sources and live listeners and turns them into two switches on the backend,
 * one for each voice group. Each change of listener or hold goes through applyMaster(), and
 * animate() sends the switches again before advancing the backend and syncing the sources. The
 * system keeps plain pointers, so sources and listeners must take themselves off before they die.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) { applyMaster(); }

AudioSystem::~AudioSystem() {
    // The sounds of this engine's world end with it.
    Audio::backend().stopAll();
}

void AudioSystem::addSource(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it == sources_.end()) return;
    // While animate() walks the list by index, erasing would shift a later source into a slot
    // already passed; the slot is nulled and swept after the pass.
    if (syncing_)
        *it = nullptr;
    else
        sources_.erase(it);
}

void AudioSystem::listenerOn(AudioListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
    applyMaster();
}

void AudioSystem::listenerOff(AudioListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    applyMaster();
}

Vec3 AudioSystem::listenerPosition() const {
    return listeners_.empty() ? Vec3(0.0) : listeners_.front()->transform().position();
}

double AudioSystem::attenuation(const Vec3& position) const {
    if (listeners_.empty()) return 1.0;
    const double d = glm::length(position - listenerPosition());
    // The two branches meet at distance 10, where both give 1; at 40 the factor is 10 / 40 = 0.25.
    // The near branch also keeps distance 0 out of the division.
    return d <= fullVolumeDistance ? 1.0 : fullVolumeDistance / d;
}

void AudioSystem::noteStartedWhileDeaf() {
    if (warnedDeaf_) return;
    warnedDeaf_ = true;
    Log::warn("audio: a sound started while no AudioListener is live; nothing is heard until one is");
}

void AudioSystem::applyMaster() {
    AudioBackend& backend = Audio::backend();
    backend.setMasterEnabled(!listeners_.empty() && !held_);
    backend.setInterfaceEnabled(!held_);
}

void AudioSystem::setHeld(bool held) {
    held_ = held;
    applyMaster();
}

void AudioSystem::animate(double delta) {
    AudioBackend& backend = Audio::backend();
    // A backend installed since the last frame starts out enabled: tell it again.
    applyMaster();
    // Time moves before the sources sync, so a voice that ends in this step is noticed in the same
    // frame.
    backend.update(delta);
    syncing_ = true;
    // The count is fixed before the loop, so sources added by a sync wait for the next frame.
    const size_t n = sources_.size();
    for (size_t i = 0; i < n; ++i)
        if (AudioSource* s = sources_[i]) s->sync();
    syncing_ = false;
    sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
}

} // namespace engine
