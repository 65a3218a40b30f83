#pragma once
// Plays clips on an object's rig, one at a time, without blending. Sampled once a frame
// after routines and delayed calls (see Engine::runFrame).
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

// Playback state of one clip of a player.
struct AnimationState {
    AnimationClipPtr clip;
    double speed = 1.0;   // playback speed factor
    double time = 0.0;    // seconds played (scaled by speed); not wrapped
    bool playing = false;
    const std::string& name() const { return clip->name; }
    double length() const { return clip->length; }
    // Time played divided by the clip's length; a looping clip goes past 1.
    double normalizedTime() const { return clip->length > 0 ? time / clip->length : 1.0; }
};

class AnimationPlayer : public Component {
public:
    // Adds a clip (known by its name from then on).
    void addClip(AnimationClipPtr clip);
    // The state of a clip by name; null when the player has no such clip.
    AnimationState* state(const std::string& clipName);
    // Plays a clip by name: stops the others; a clip already playing goes on without
    // rewinding. False (and a warning once) for an unknown name.
    bool play(const std::string& clipName);
    // Stops every clip, leaving the pose as it is.
    void stop();
    bool isPlaying(const std::string& clipName) const;
    // The clip played when the player starts (empty: none).
    std::string defaultClip;
    bool playOnStart = true;

    // enabled() / setEnabled() of Component: a disabled player holds the current pose.

    // Advances the playing clip and writes the pose (called by the animation system).
    void advance(double dt);

    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AnimationPlayer"; }
    void describe(nlohmann::json& out) const override;

private:
    void sample(const AnimationState& s);
    std::vector<AnimationState> states_;
    std::vector<std::string> warned_;
    bool registered_ = false;
};

} // namespace engine
