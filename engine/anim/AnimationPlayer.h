#pragma once
// Plays clips on an object's rig, one at a time, without blending. Sampled once a frame
// after routines and delayed calls (see Engine::runFrame) by the AnimationSystem.
//
// Wrap modes:
//  - Loop: time keeps growing (normalised time goes past 1); the pose wraps around.
//  - Once: at its end the clip stops playing (isPlaying() turns false), its time stays at the
//    length (normalised time exactly 1) and the last pose holds until something asks for a
//    clip. Playing it again then starts it over from its beginning: only a clip that is still
//    playing goes on without rewinding.
//  - Clamp: at its end the last pose holds but the clip keeps playing, its time (and its
//    normalised time, past 1) still growing, so playing it again never rewinds it. This is the
//    mode for a clip that must hold its end while it is asked for every frame (a death), or
//    whose end someone waits for.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <deque>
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
    // Adds a clip (known by its name from then on). A clip with a name already known
    // replaces the earlier one.
    void addClip(AnimationClipPtr clip);
    // The state of a clip by name; null when the player has no such clip. The pointer stays
    // valid while the player lives.
    AnimationState* state(const std::string& clipName);
    // Plays a clip by name: stops the others; a clip still playing goes on without rewinding,
    // a finished one starts over. False (and a warning once) for an unknown name.
    bool play(const std::string& clipName);
    // Puts a clip back to its start; when it is the current clip it plays again from there.
    void rewind(const std::string& clipName);
    // Stops every clip, leaving the pose as it is.
    void stop();
    bool isPlaying(const std::string& clipName) const;
    // The clip last played (playing, or a Once clip holding its end), or null.
    const AnimationState* current() const;
    // The clip played when the player starts, unless a clip was played before (empty: none).
    std::string defaultClip;
    bool playOnStart = true;

    // enabled() / setEnabled() of Component: a disabled player holds the current pose.

    // Advances the playing clip and writes the pose (called by the animation system).
    void advance(double dt);
    // Forgets the objects the tracks were bound to; they are looked up again at the next
    // sample. Needed only when joints are renamed or moved in the tree (removed joints are
    // noticed without it).
    void refreshRig();

    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    const char* typeName() const override { return "AnimationPlayer"; }
    void describe(nlohmann::json& out) const override;

private:
    // The object a track drives; id tells whether it is still alive.
    struct Binding {
        Transform* target = nullptr;
        uint64_t id = 0;
    };
    void sample(size_t index);
    int indexOf(const std::string& clipName) const;
    // Binds the tracks of a state (once); false when a bound object has gone since.
    bool bind(size_t index);
    void warnOnce(const std::string& key, const std::string& line);
    std::deque<AnimationState> states_;
    // Per state: bound tracks (empty until first sampled).
    std::vector<std::vector<Binding>> bindings_;
    std::vector<bool> bound_;
    std::vector<std::string> warned_;
    int current_ = -1;
    bool registered_ = false;
};

} // namespace engine
