/*
 * Plays clips through SDL_mixer and hands out voice ids for the sounds it starts. A clip is
 * converted to the device's format the first time it is played and cached, and later starts reuse
 * that chunk. The mixer plays straight from the cached samples, so a chunk may only be freed once
 * no channel uses it. The per-channel arrays record which voice, volume, group and start number a
 * channel last got; calls on a voice go through channelOf(), which turns away ids whose channel
 * has moved on. open() must succeed before anything is started.
 */
#include "engine/platform/sdl/SdlAudioBackend.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Mixer volume (0..128) of a 0..1 volume.
int mixVolume(double volume) { return int(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)); }

} // namespace

// Channels are halted before the cache is freed because they read its samples, and the device is
// closed last.
SdlAudioBackend::~SdlAudioBackend() {
    // After SDL_Quit the device is already gone: only our memory is left to free.
    const bool live = opened_ && SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (live) Mix_HaltChannel(-1);
    freeChunks();
    if (live) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioBackend::open(std::string& error) {
    for (int& v : channelVoice_) v = -1;
    for (int64_t& t : channelStarted_) t = 0;
    for (double& v : channelVolume_) v = 0.0;
    for (AudioGroup& g : channelGroup_) g = AudioGroup::World;
    const int allow = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    // The device may settle on another rate or channel count than 44100 Hz stereo, so the real
    // values are read back below and clips are converted to those.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, allow) != 0) {
        error = std::string("cannot open the sound device: ") + Mix_GetError();
        return false;
    }
    opened_ = true;
    if (Mix_QuerySpec(&frequency_, &format_, &deviceChannels_) == 0) {
        error = std::string("the sound device gave no format: ") + Mix_GetError();
        Mix_CloseAudio();
        opened_ = false;
        return false;
    }
    Mix_AllocateChannels(totalChannels);
    // Channels 0..loopChannels-1 are never handed out for "any free channel": loops own them.
    Mix_ReserveChannels(loopChannels);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    return true;
}

// Returns the cached chunk for a clip, converting it on first use, or null when it cannot be
// played. A failed clip is not cached, so each further start tries and warns again.
Mix_Chunk* SdlAudioBackend::chunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    if (clip->samples.empty() || clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) {
        Log::warnf("audio: clip '{}' has no playable samples", clip->name);
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->channels), clip->sampleRate, format_, Uint8(deviceChannels_),
                          frequency_) < 0) {
        Log::warnf("audio: cannot convert clip '{}': {}", clip->name, SDL_GetError());
        return nullptr;
    }
    Converted c;
    c.clip = clip;
    const size_t bytes = clip->samples.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes with a len_mult of 4 take 4000 here and are cut to len_cvt afterwards.
    c.pcm.resize(bytes * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(c.pcm.data(), clip->samples.data(), bytes);
    size_t length = bytes;
    if (cvt.needed) {
        cvt.buf = c.pcm.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::warnf("audio: cannot convert clip '{}': {}", clip->name, SDL_GetError());
            return nullptr;
        }
        length = size_t(cvt.len_cvt);
    }
    c.pcm.resize(length);
    // The chunk points into pcm instead of copying it, so pcm gets its final size first and must
    // not be reallocated while the chunk lives; the move into the map hands the same buffer over.
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
    if (!c.chunk) {
        Log::warnf("audio: cannot load clip '{}': {}", clip->name, Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

// The remainder gives the channel back from the id, and the stored id must match, so a voice whose
// channel has since been given to another sound yields -1.
int SdlAudioBackend::channelOf(int voice) const {
    if (voice < 0) return -1;
    const int channel = voice % totalChannels;
    return channelVoice_[channel] == voice ? channel : -1;
}

// Returns the new voice, or -1 when nothing was started. Loops never push out another sound, while
// a one-shot can take over a busy channel.
int SdlAudioBackend::start(const AudioClipPtr& clip, double volume, bool loop, AudioGroup group) {
    if (!clip) return -1;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return -1;
    int channel = -1;
    if (loop) {
        for (int c = 0; c < loopChannels && channel < 0; ++c)
            if (!Mix_Playing(c)) channel = c;
        if (channel < 0) {
            Log::warnf("audio: every looping channel is busy; '{}' is not played", clip->name);
            return -1;
        }
    } else {
        // A free one-shot channel, else the one whose sound started longest ago gives way
        // (our own start order: the mixer's millisecond clock ties within a burst).
        for (int c = loopChannels; c < totalChannels && channel < 0; ++c)
            if (!Mix_Playing(c)) channel = c;
        if (channel < 0) {
            channel = loopChannels;
            // The lowest start number is the oldest: with 7, 4 and 9 the channel holding 4 is
            // taken.
            for (int c = loopChannels + 1; c < totalChannels; ++c)
                if (channelStarted_[c] < channelStarted_[channel]) channel = c;
        }
        // Halting before the volume is changed keeps the old sound from being heard at the new
        // one's level.
        Mix_HaltChannel(channel);
    }
    channelVolume_[channel] = volume;
    channelGroup_[channel] = group;
    // The mixer keeps a channel's volume from one sound to the next, so it is set before playing.
    applyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::warnf("audio: cannot play '{}': {}", clip->name, Mix_GetError());
        return -1;
    }
    // A voice id names its channel and is unique: a later sound on the channel gets a new id.
    ++serial_;
    channelStarted_[channel] = serial_;
    // The serial is wrapped so the id fits an int. Were totalChannels 32, serial 5 on channel 9
    // would give 5 * 32 + 9 = 169, and 169 % 32 leads back to 9.
    const int voice = int((serial_ % (INT32_MAX / totalChannels)) * totalChannels + channel);
    channelVoice_[channel] = voice;
    return voice;
}

void SdlAudioBackend::stop(int voice) {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[channel] = -1;
}

// A voice that ran out still matches its channel until that is reused, so the mixer has to be
// asked as well.
bool SdlAudioBackend::isPlaying(int voice) const {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioBackend::setVolume(int voice, double volume) {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    channelVolume_[channel] = volume;
    applyVolume(channel);
}

// The interface group follows only its own switch, other groups the master one. Muting sets the
// mixer volume to 0 while the sound runs on, and channelVolume_ keeps the level to return to.
void SdlAudioBackend::applyVolume(int channel) {
    const bool heard = channelGroup_[channel] == AudioGroup::Interface ? interface_ : master_;
    Mix_Volume(channel, heard ? mixVolume(channelVolume_[channel]) : 0);
}

void SdlAudioBackend::applyVolumes() {
    if (!opened_) return;
    for (int c = 0; c < totalChannels; ++c) applyVolume(c);
}

int SdlAudioBackend::mixerVolume(int voice) const {
    const int channel = channelOf(voice);
    // Passing -1 reads the volume without changing it.
    return channel >= 0 ? Mix_Volume(channel, -1) : -1;
}

void SdlAudioBackend::setMasterEnabled(bool enabled) {
    if (enabled == master_) return;
    master_ = enabled;
    applyVolumes();
}

void SdlAudioBackend::setInterfaceEnabled(bool enabled) {
    if (enabled == interface_) return;
    interface_ = enabled;
    applyVolumes();
}

// About once a second, frees converted clips that nobody else holds and no channel is playing.
void SdlAudioBackend::update(double dt) {
    sincePrune_ += dt;
    if (sincePrune_ < 1.0) return;
    sincePrune_ = 0.0;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // The cache holds one reference itself, so only a count above one means the clip is still
        // wanted elsewhere.
        bool inUse = it->second.clip.use_count() > 1;
        for (int c = 0; c < totalChannels && !inUse; ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == it->second.chunk) inUse = true;
        if (inUse) {
            ++it;
            continue;
        }
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
    }
}

void SdlAudioBackend::stopAll() {
    Mix_HaltChannel(-1);
    for (int& v : channelVoice_) v = -1;
}

// Paused channels still count as playing, so their voices stay valid and update() keeps their
// chunks.
void SdlAudioBackend::pauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudioBackend::freeChunks() {
    for (auto& [clip, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    chunks_.clear();
}

bool installSdlAudio(Engine& engine, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return false;
    }
    auto backend = std::make_unique<SdlAudioBackend>();
    // A backend that opened the device owns the subsystem from here (its destructor quits it).
    if (!backend->open(error)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::infof("audio: SDL_mixer on driver '{}', {} Hz, {} output channels, {} mixing channels",
               driver ? driver : "?", backend->frequency(), backend->outputChannels(), SdlAudioBackend::totalChannels);
    Audio::setBackend(std::move(backend));
    // A minimised window is the desktop form of a phone in the background: hold the sound.
    engine.appEvents.subscribe([](AppEvent e) {
        // The backend is looked up at each event instead of captured, since it may have been
        // replaced after subscribing.
        auto* sdl = dynamic_cast<SdlAudioBackend*>(&Audio::backend());
        if (!sdl) return;
        if (e == AppEvent::Minimized) sdl->pauseAll(true);
        if (e == AppEvent::Restored) sdl->pauseAll(false);
    });
    return true;
}

void shutdownSdlAudio() {
    if (dynamic_cast<SdlAudioBackend*>(&Audio::backend())) Audio::setBackend(nullptr);
}

} // namespace engine
