#pragma once
// The heroes' seventeen clips, keyframed on the joints of HeroRig.h. Every clip keys every
// joint's rotation and the hips' and pelvis' positions, so no pose is left over from the clip
// before it (the player does not blend). Each key is written to the driving skeleton and to
// every model of the rig.
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace engine {
class AnimationPlayer;
}

namespace game {

// Clip names.
namespace heroClip {
inline constexpr const char* run = "run";               // loop, 0.6 s: one stride of each leg
inline constexpr const char* turnLeft = "turnLeft";     // once: lean and side-step to the left
inline constexpr const char* turnRight = "turnRight";   // once: the mirror image
inline constexpr const char* roll = "roll";             // once, 0.75 s: tuck and tumble under an obstacle
inline constexpr const char* jumpStart = "jumpStart";   // once: crouch, spring, tuck
inline constexpr const char* jumpStart2 = "jumpStart2"; // once: spring with a full twirl
inline constexpr const char* jumpLoop = "jumpLoop";     // loop: running in the air
inline constexpr const char* jumpEnd = "jumpEnd";       // once: reach down for the landing
inline constexpr const char* flyUp = "flyUp";           // once: hop up and kneel on the carpet
inline constexpr const char* fly = "fly";               // loop: kneeling on the carpet, swaying
inline constexpr const char* flyLeft = "flyLeft";       // once: lean left on the carpet
inline constexpr const char* flyRight = "flyRight";     // once: lean right on the carpet
inline constexpr const char* die = "die";               // once: knocked back onto the ground
inline constexpr const char* die2 = "die2";             // once: spin round and collapse
inline constexpr const char* idle = "idle";             // loop: breathing, weight shifting
inline constexpr const char* idle2 = "idle2";           // once: a look around
inline constexpr const char* select = "select";         // once: a happy hop with a fist pump
} // namespace heroClip

// The seventeen clip names, in the order above.
const std::vector<std::string>& heroClipNames();

// Builds the clips for rigs whose models have these names (besides the driving skeleton).
std::vector<engine::AnimationClipPtr> buildHeroClips(const std::vector<std::string>& modelNames);
// The clips for rigs of the four heroes of heroLooks(), built once and shared.
const std::vector<engine::AnimationClipPtr>& heroClips();
// The clip of heroClips() with this name; fails loudly for an unknown name.
engine::AnimationClipPtr findHeroClip(const std::string& name);

// The playback speed factor (an AnimationSet's speedAnimation) that suits a clip. The run
// clip's factor is multiplied by the hero's speed (10 at the start, up to 38).
float heroClipSpeed(const std::string& name);

// Adds an animation player with heroClips() to a rig's root; defaultClip plays on start
// (empty: none).
engine::AnimationPlayer* addHeroAnimation(engine::GameObject* rig, const std::string& defaultClip);

} // namespace game
