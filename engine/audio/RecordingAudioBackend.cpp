/*
 * Imitates a mixer without making sound: start() logs the request and opens a voice, update() ages
 * the voices by the time passed, and the queries read the result. The log of starts and the list
 * of voices are separate, so clearing or trimming the log leaves playing voices alone. Ended
 * voices stay listed until the next successful start sweeps them out.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

namespace engine {

int RecordingAudioBackend::start(const AudioClipPtr& clip, double volume, bool loop, AudioGroup group) {
    if (!clip) return -1;
    // Ids only count up and are not reused after a stop, so an old id cannot reach a newer voice.
    const int id = next_++;
    // An hours-long headless run keeps only the most recent starts.
    if (started_.size() >= maxRecorded) started_.erase(started_.begin(), started_.begin() + long(maxRecorded / 2));
    started_.push_back({clip->name, volume, loop, id, group});
    // Voices that ended are dropped here, so a long run keeps the list short.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.playing; }),
                  voices_.end());
    voices_.push_back({id, clip, volume, loop, 0.0, true, group});
    return id;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::findVoice(int voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

void RecordingAudioBackend::stop(int voice) {
    for (Voice& v : voices_)
        if (v.id == voice) v.playing = false;
}

bool RecordingAudioBackend::isPlaying(int voice) const {
    const Voice* v = findVoice(voice);
    return v && v->playing;
}

void RecordingAudioBackend::setVolume(int voice, double volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void RecordingAudioBackend::update(double dt) {
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        v.played += dt;
        // A mono clip of 22050 samples at 44100 Hz lasts 0.5 s and ends on the second update of
        // 0.25. A clip of length 0 ends at the first update, while a loop goes on until stopped.
        if (!v.loop && v.played >= v.clip->lengthSeconds()) v.playing = false;
    }
}

void RecordingAudioBackend::stopAll() {
    for (Voice& v : voices_) v.playing = false;
}

// Counts just the starts still in the log, so clear() and the trimming in start() lower the
// result.
int RecordingAudioBackend::count(const std::string& clipName) const {
    return int(std::count_if(started_.begin(), started_.end(), [&](const Started& s) { return s.clip == clipName; }));
}

// A stopped voice still reports its last volume until a later start sweeps it out; audibleVolume()
// gives 0 for it at once.
double RecordingAudioBackend::volume(int voice) const {
    const Voice* v = findVoice(voice);
    return v ? v->volume : 0.0;
}

double RecordingAudioBackend::audibleVolume(int voice) const {
    const Voice* v = findVoice(voice);
    if (!v || !v->playing) return 0.0;
    return (v->group == AudioGroup::Interface ? interfaceEnabled_ : masterEnabled_) ? v->volume : 0.0;
}

int RecordingAudioBackend::playingCount() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

} // namespace engine
