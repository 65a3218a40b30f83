/*
 * Looks a track up by its exact path; a reference returned earlier can dangle after an append.
 */
#include "engine/anim/AnimationClip.h"

namespace engine {

AnimationTrack& AnimationClip::track(const std::string& path) {
    for (AnimationTrack& t : tracks)
        if (t.path == path) return t;
    tracks.push_back(AnimationTrack{path, {}, {}, {}});
    return tracks.back();
}

} // namespace engine
