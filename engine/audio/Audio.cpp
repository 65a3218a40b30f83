/*
 * Holds the one backend of the process, filling in a recording one when none was set or a null is
 * passed.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend>& installed() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

// Starts at 1 because a source's stored generation starts at 0, which so matches no backend.
uint64_t generation_ = 1;

} // namespace

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    installed() = std::move(backend);
    ++generation_;
}

AudioBackend& Audio::backend() {
    std::unique_ptr<AudioBackend>& b = installed();
    if (!b) b = std::make_unique<RecordingAudioBackend>();
    return *b;
}

RecordingAudioBackend* Audio::recording() { return dynamic_cast<RecordingAudioBackend*>(&backend()); }

uint64_t Audio::generation() { return generation_; }

} // namespace engine
