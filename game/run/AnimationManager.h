#pragma once
// Plays a character's clips as a small state machine: the current state operation runs once
// a frame, keeps its clip playing and hands over to the next state when the clip is done.
#include "engine/core/Component.h"
#include "game/run/AnimationSet.h"

namespace engine {
class AnimationPlayer;
struct AnimationState;
class CharacterMover;
} // namespace engine

namespace game {

class AnimationManager;
// The current state operation of one AnimationManager.
using AnimationHandle = void (AnimationManager::*)();

class AnimationManager : public engine::Component {
public:
    // The menu character (starts in Idle2) rather than the running hero (starts in Run).
    bool isMenu = false;
    // The seventeen clips, one per state operation.
    AnimationSet idleAnimation, idleAnimation2, selectAnimation, runAnimation, turnLeftAnimation,
        turnRightAnimation, rollAnimation, jumpStartAnimation, jumpStartAnimation2, jumpLoopAnimation,
        jumpEndAnimation, flyAnimation, flyUpAnimation, flyLeftAnimation, flyRightAnimation, die2Animation,
        dieAnimation;
    // The current state operation; others change it, it takes effect at the next frame.
    AnimationHandle animationState = nullptr;
    // Found on the object at start: the mover (JumpEnd's ground test) and the player.
    engine::CharacterMover* cc = nullptr;
    engine::AnimationPlayer* animationComponent = nullptr;
    // Last playback speeds given to the run and flying clips.
    float speed_Run = 0.0f;
    float speedFly = 0.0f;

    // The state operations.
    void Idle();
    void Idle2();
    void Run();
    void TurnLeft();
    void TurnRight();
    void Roll();
    void JumpStart();
    void JumpStart2();
    void JumpLoop();
    void JumpEnd();
    void Die();
    void Die2();
    void FlyUp();
    void Fly();
    void FlyLeft();
    void FlyRight();
    void Select();

    // The name of the current state operation ("Run", ...), or "none".
    const char* stateName() const;
    // The name of a state operation, or "none" for null.
    static const char* stateName(AnimationHandle h);

    void onStart() override;
    void onUpdate() override;
    const char* typeName() const override { return "AnimationManager"; }
    void describe(nlohmann::json& out) const override;

private:
    // Plays the clip of a set, first setting its speed when asked; returns its state (or null
    // when the set has no clip or the player does not know it).
    engine::AnimationState* playSet(const AnimationSet& set, bool setSpeed);
    // Plays a set with its own speed and moves to next once nt passes the threshold.
    void playThen(const AnimationSet& set, double threshold, AnimationHandle next);
};

} // namespace game
