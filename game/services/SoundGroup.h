#pragma once
// One named sound effect of the sound manager's list.
#include "engine/audio/AudioClip.h"

#include <string>

namespace game {

struct SoundGroup {
    // The sound.
    engine::AudioClipPtr audioClip;
    // The name by which the game asks for it (exact, case-sensitive).
    std::string soundName;
    // Playback volume, 0 to 1.
    float volume = 0.75f;
};

} // namespace game
