#pragma once
// Sound made by our code: 16-bit PCM samples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;              // 1 mono, 2 interleaved stereo
    std::vector<int16_t> samples;  // interleaved when stereo
    double lengthSeconds() const {
        return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / (sampleRate * channels) : 0.0;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
