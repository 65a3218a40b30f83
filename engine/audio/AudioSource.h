#pragma once
// A sound emitter on an object: one clip, volume, loop and mute.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    double volume = 1.0;   // 0..1
    bool loop = false;
    bool mute = false;     // a muted source keeps playing silently
    bool playOnAwake = false;

    // Starts the clip from its beginning (restarts when already playing).
    void play();
    void stop();
    bool isPlaying() const;

    // Plays a clip once at a world point with a volume, without a source (fire and forget).
    static void playClipAtPoint(const AudioClipPtr& clip, const Vec3& position, double volume = 1.0);

    void onCreated() override;
    void onUpdate() override;  // pushes volume/mute changes to the backend
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AudioSource"; }

    int voice() const { return voice_; } // backend voice id, -1 when not playing

private:
    int voice_ = -1;
    double sentVolume_ = -1;
};

// Hears everything; disabling it (or its object) silences all sound.
class AudioListener : public Component {
public:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AudioListener"; }
};

} // namespace engine
