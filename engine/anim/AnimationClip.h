#pragma once
// A keyframed clip: position, rotation and scale tracks of named child objects.
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WrapMode { Once, Loop, Clamp };

struct PositionKey { double time; Vec3 value; };
struct RotationKey { double time; Quat value; };
struct ScaleKey { double time; Vec3 value; };

// Keys of one object of the rig. An empty path means the animated object itself;
// otherwise a child name or path "a/b" below it.
struct AnimationTrack {
    std::string path;
    std::vector<PositionKey> position; // sorted by time; empty = not animated
    std::vector<RotationKey> rotation;
    std::vector<ScaleKey> scale;
};

struct AnimationClip {
    std::string name;
    double length = 1.0; // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;

    // Convenience for builders: the track of a path, made when missing.
    AnimationTrack& track(const std::string& path);
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace engine
