#pragma once
// One clip of a character with the speed it is played at.
#include "engine/anim/AnimationClip.h"

namespace game {

struct AnimationSet {
    // The clip; the animation player knows it by the clip's name.
    engine::AnimationClipPtr animation;
    // Playback speed factor of the clip.
    float speedAnimation = 1.0f;
};

} // namespace game
