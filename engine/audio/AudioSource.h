#pragma once
// A sound emitter on an object: one clip, volume, loop and mute.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    double volume = 1.0;   // 0..1
    bool loop = false;
    bool mute = false;     // a muted source keeps playing silently
    bool playOnAwake = false;
    // World sources are heard only through a live listener; interface ones also while none is.
    AudioGroup group = AudioGroup::World;

    // Starts the clip from its beginning (restarts when already playing). A source that is
    // not live or has no clip logs a warning and stays silent.
    void play();
    void stop();
    bool isPlaying() const;

    // Plays a clip once at a world point with a volume, without a source (fire and forget).
    // Within AudioSystem::fullVolumeDistance of the listener it plays at the given volume;
    // farther away the volume falls off as fullVolumeDistance / distance. An interface one-shot
    // is heard also while no listener is live.
    static void playClipAtPoint(const AudioClipPtr& clip, const Vec3& position, double volume = 1.0,
                                AudioGroup group = AudioGroup::World);
    // The same, heard by the listeners of the given engine (the one above uses Engine::current()).
    static void playClipAtPoint(Engine& engine, const AudioClipPtr& clip, const Vec3& position, double volume = 1.0,
                                AudioGroup group = AudioGroup::World);

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AudioSource"; }
    void describe(nlohmann::json& out) const override;

    int voice() const { return voice_; } // backend voice id, -1 when not playing
    // The volume the backend should use now: 0 when muted, else volume clamped to 0..1.
    double effectiveVolume() const;
    // Pushes volume and mute changes to the backend (done once a frame by AudioSystem).
    void sync();

private:
    int voice_ = -1;
    uint64_t voiceGeneration_ = 0;
    double sentVolume_ = -1;
    // play() was called and neither stop() nor the end of the clip has come since.
    bool wantsPlaying_ = false;
};

// Hears everything; disabling it (or its object) silences all sound of the world. With no live
// listener nothing is heard but the interface's sounds.
class AudioListener : public Component {
public:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AudioListener"; }
};

} // namespace engine
