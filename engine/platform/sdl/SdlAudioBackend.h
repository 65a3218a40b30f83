#pragma once
// Sound on the desktop through SDL_mixer: our PCM clips become mixer chunks (converted once per
// clip to the device's format), looping sources get reserved channels of their own and one-shots
// share a larger pool, so a burst of coin pickups never cuts the music or each other. Silence is
// kept per channel, so the interface's voices sound on while the world's are silenced.
#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Engine;

// Opens the sound device and installs the SDL_mixer backend. With no usable device it fills
// `error`, returns false and leaves the recording backend in place (the game plays silently).
// With SDL_AUDIODRIVER=dummy everything works and nothing is heard.
bool installSdlAudio(Engine& engine, std::string& error);
// Stops all sound and closes the device, putting the recording backend back (call before SDL_Quit).
void shutdownSdlAudio();

class SdlAudioBackend : public AudioBackend {
public:
    // Channels kept for looping sources (the music) and shared by one-shots.
    static constexpr int loopChannels = 4;
    static constexpr int effectChannels = 32;
    static constexpr int totalChannels = loopChannels + effectChannels;

    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the device (the SDL audio subsystem must be up). False with a reason on failure.
    bool open(std::string& error);

    int start(const AudioClipPtr& clip, double volume, bool loop, AudioGroup group = AudioGroup::World) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, double volume) override;
    void setMasterEnabled(bool enabled) override;
    void setInterfaceEnabled(bool enabled) override;
    // Frees the chunks of clips nobody holds any more (about once a second).
    void update(double dt) override;
    void stopAll() override;
    // Holds or resumes every channel (the window was minimised or restored).
    void pauseAll(bool paused);

    // The device's sample rate and its number of output channels.
    int frequency() const { return frequency_; }
    int outputChannels() const { return deviceChannels_; }
    // The mixer volume (0..128) of a voice's channel, 0 while its group is silenced, or -1 when
    // the voice no longer owns one.
    int mixerVolume(int voice) const;
    // Number of clips converted and kept.
    size_t cachedClips() const { return chunks_.size(); }

private:
    struct Converted {
        AudioClipPtr clip;          // kept so the pointer key cannot be reused while cached
        std::vector<uint8_t> pcm;   // the clip in the device's format
        Mix_Chunk* chunk = nullptr; // refers to pcm
    };
    Mix_Chunk* chunkFor(const AudioClipPtr& clip);
    // The channel a voice id plays on, when that voice still owns it; else -1.
    int channelOf(int voice) const;
    void freeChunks();
    // Gives a channel its voice's volume, or 0 while the voice's group is silenced.
    void applyVolume(int channel);
    // Applies the silences again to every channel.
    void applyVolumes();

    std::unordered_map<const AudioClip*, Converted> chunks_;
    int channelVoice_[totalChannels];
    int64_t channelStarted_[totalChannels]; // serial of the sound last started on each channel
    double channelVolume_[totalChannels];   // the volume of each channel's voice, 0..1
    AudioGroup channelGroup_[totalChannels];
    int64_t serial_ = 0;
    int frequency_ = 0;
    int deviceChannels_ = 0;
    uint16_t format_ = 0;
    bool opened_ = false;
    bool master_ = true;
    bool interface_ = true;
    double sincePrune_ = 0.0;
};

} // namespace engine
