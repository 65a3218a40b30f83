/*
 * Keeps at most one backend voice per source and brings it in line with the source's settings.
 * play() takes a voice and remembers its id, the backend generation it came from and the volume
 * last sent; stop(), isPlaying() and sync() use the id while that generation is still installed.
 * The one-shots keep no id, so nothing here can change or stop them once started. Creation and
 * destruction enter and leave the AudioSystem's list, whose frame pass calls sync().
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

double AudioSource::effectiveVolume() const { return mute ? 0.0 : std::clamp(volume, 0.0, 1.0); }

void AudioSource::play() {
    if (!clip) {
        Log::warnf("audio: source on '{}' asked to play without a clip", gameObject().name());
        return;
    }
    if (!isLive()) {
        Log::warnf("audio: source on '{}' asked to play while not active", gameObject().name());
        return;
    }
    AudioBackend& backend = Audio::backend();
    // A restart ends the old voice first, or both would sound together. An id from an earlier
    // backend is left alone, since the new backend may have given the same number to another
    // sound.
    if (voice_ >= 0 && voiceGeneration_ == Audio::generation()) backend.stop(voice_);
    AudioSystem& system = engine().system<AudioSystem>();
    if (!system.hearing() && group == AudioGroup::World) system.noteStartedWhileDeaf();
    const double v = effectiveVolume();
    voice_ = backend.start(clip, v, loop, group);
    voiceGeneration_ = Audio::generation();
    sentVolume_ = v;
    // A refused start returns -1, so the flag stays false and sync() does not keep trying.
    wantsPlaying_ = voice_ >= 0;
}

void AudioSource::stop() {
    if (voice_ >= 0 && voiceGeneration_ == Audio::generation()) Audio::backend().stop(voice_);
    voice_ = -1;
    wantsPlaying_ = false;
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && voiceGeneration_ == Audio::generation() && Audio::backend().isPlaying(voice_);
}

void AudioSource::sync() {
    if (!wantsPlaying_) return;
    if (voiceGeneration_ != Audio::generation()) {
        // The backend was replaced (the desktop one came up): a loop carries on there.
        voice_ = -1;
        wantsPlaying_ = false;
        if (loop && isLive()) play();
        return;
    }
    AudioBackend& backend = Audio::backend();
    // A voice that ran out is let go here; wantsPlaying_ turning false makes later sync() calls
    // return at once.
    if (!backend.isPlaying(voice_)) {
        voice_ = -1;
        wantsPlaying_ = false;
        return;
    }
    const double v = effectiveVolume();
    if (v != sentVolume_) {
        backend.setVolume(voice_, v);
        sentVolume_ = v;
    }
}

void AudioSource::playClipAtPoint(const AudioClipPtr& clip, const Vec3& position, double volume, AudioGroup group) {
    if (Engine::hasCurrent()) {
        playClipAtPoint(Engine::current(), clip, position, volume, group);
        return;
    }
    // No world to hear it in: played as it is.
    if (clip) Audio::backend().start(clip, std::clamp(volume, 0.0, 1.0), false, group);
}

void AudioSource::playClipAtPoint(Engine& engine, const AudioClipPtr& clip, const Vec3& position, double volume,
                                  AudioGroup group) {
    if (!clip) {
        Log::warn("audio: one-shot asked to play without a clip");
        return;
    }
    AudioSystem& system = engine.system<AudioSystem>();
    if (!system.hearing() && group == AudioGroup::World) system.noteStartedWhileDeaf();
    // The distance factor is taken once, at the start: volume 0.5 at distance 25 gives 0.5 * 10 /
    // 25 = 0.2, and later listener movement does not change it.
    Audio::backend().start(clip, std::clamp(volume, 0.0, 1.0) * system.attenuation(position), false, group);
}

void AudioSource::onCreated() { engine().system<AudioSystem>().addSource(this); }

void AudioSource::onEnabled() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::onDestroyed() {
    stop();
    if (AudioSystem* system = engine().findSystem<AudioSystem>()) system->removeSource(this);
}

void AudioSource::describe(nlohmann::json& out) const {
    out["clip"] = clip ? clip->name : "";
    out["volume"] = volume;
    out["loop"] = loop;
    out["mute"] = mute;
    out["playing"] = isPlaying();
}

} // namespace engine
