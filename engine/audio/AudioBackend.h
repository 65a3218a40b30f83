#pragma once
// Where sound goes: the SDL_mixer backend on the desktop, the recording backend in tests
// and headless runs. One backend is installed per process (Audio::setBackend).
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The two kinds of voice. World voices (a scene's effects and music) are heard only while a
// listener is live; interface voices (button taps, panel sounds) do not depend on the listener,
// so the panels of a paused scene still answer. A hold (a full-screen advertisement) silences both.
enum class AudioGroup { World, Interface };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a clip; returns a voice id (>= 0), or -1 when it cannot play.
    virtual int start(const AudioClipPtr& clip, double volume, bool loop, AudioGroup group = AudioGroup::World) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // Effective volume of a voice (0 when muted).
    virtual void setVolume(int voice, double volume) = 0;
    // False silences the world's voices (no listener is live, or the sound is held).
    virtual void setMasterEnabled(bool enabled) = 0;
    // False silences the interface's voices too (the sound is held).
    virtual void setInterfaceEnabled(bool enabled) = 0;
    // Advances time (the recording backend ends non-looping voices by clip length).
    virtual void update(double /*dt*/) {}
    // Stops every voice (the engine that started them is going away).
    virtual void stopAll() = 0;
};

// Remembers what was started, with which clip and volume, for tests.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Started {
        std::string clip;
        double volume;
        bool loop;
        int voice;
        AudioGroup group;
    };
    // Starts kept in started(); past this many the older half is forgotten.
    static constexpr size_t maxRecorded = 65536;

    int start(const AudioClipPtr& clip, double volume, bool loop, AudioGroup group = AudioGroup::World) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, double volume) override;
    void setMasterEnabled(bool enabled) override { masterEnabled_ = enabled; }
    void setInterfaceEnabled(bool enabled) override { interfaceEnabled_ = enabled; }
    void update(double dt) override;
    void stopAll() override;

    const std::vector<Started>& started() const { return started_; }
    // Number of starts of a clip by name.
    int count(const std::string& clipName) const;
    // Current volume of a voice as last set (0 for an unknown voice).
    double volume(int voice) const;
    // What a voice is heard at now: its volume, or 0 while it is stopped or its group is silenced.
    double audibleVolume(int voice) const;
    bool masterEnabled() const { return masterEnabled_; }
    bool interfaceEnabled() const { return interfaceEnabled_; }
    // Number of voices playing now.
    int playingCount() const;
    // Forgets the list of starts (voices keep playing).
    void clear() { started_.clear(); }

private:
    struct Voice {
        int id;
        AudioClipPtr clip;
        double volume;
        bool loop;
        double played;
        bool playing;
        AudioGroup group;
    };
    const Voice* findVoice(int voice) const;

    std::vector<Started> started_;
    std::vector<Voice> voices_;
    int next_ = 0;
    bool masterEnabled_ = true;
    bool interfaceEnabled_ = true;
};

class Audio {
public:
    // Installs the process's backend (a RecordingAudioBackend when none was set).
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    // The recording backend when it is the installed one, else null.
    static RecordingAudioBackend* recording();
    // Grows by one with every setBackend, so voice ids of an earlier backend are known stale.
    static uint64_t generation();
};

} // namespace engine
