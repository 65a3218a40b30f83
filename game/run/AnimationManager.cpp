/*
 * Plays the hero's clips as a state machine whose state is a pointer to one of its own methods.
 * Each update calls the current method, which requests its clip and, once the clip has run far
 * enough, stores the follow-up state for the next update. Code outside, such as the shop, starts
 * an action by assigning animationState. Without a player or a clip the method does nothing and
 * the state stays as it is.
 */
#include "game/run/AnimationManager.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterMover.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"

#include <nlohmann/json.hpp>

namespace game {

void AnimationManager::onStart() {
    animationState = isMenu ? &AnimationManager::Idle2 : &AnimationManager::Run;
    cc = gameObject().getComponent<engine::CharacterMover>();
    animationComponent = gameObject().getComponent<engine::AnimationPlayer>();
}

void AnimationManager::onUpdate() {
    if (animationState) (this->*animationState)();
    // The state method above runs during a pause too; only the player component is switched off.
    if (animationComponent) animationComponent->setEnabled(!GameControll::pause);
}

// Returns null when the player, the clip or the player's state for that clip is absent, so callers
// must test the result. With setSpeed false the clip's speed is left untouched.
engine::AnimationState* AnimationManager::playSet(const AnimationSet& set, bool setSpeed) {
    if (!animationComponent || !set.animation) return nullptr;
    engine::AnimationState* s = animationComponent->state(set.animation->name);
    if (!s) return nullptr;
    if (setSpeed) s->speed = set.speedAnimation;
    // This is reached every frame, so the states depend on play letting a running clip go on. A
    // restart each time would keep normalizedTime from ever reaching a threshold.
    animationComponent->play(set.animation->name);
    return s;
}

void AnimationManager::playThen(const AnimationSet& set, double threshold, AnimationHandle next) {
    engine::AnimationState* s = playSet(set, true);
    // With a threshold of 0.95 the change comes in the last twentieth of the clip, and the next
    // state first runs in the following update.
    if (s && s->normalizedTime() > threshold) animationState = next;
}

void AnimationManager::Idle() { playSet(idleAnimation, true); }

void AnimationManager::Idle2() { playThen(idleAnimation2, 0.95, &AnimationManager::Idle); }

void AnimationManager::Run() {
    // The run clip is left alone while the carpet flies.
    if (Controller::iFly) return;
    if (!animationComponent || !runAnimation.animation) return;
    engine::AnimationState* s = animationComponent->state(runAnimation.animation->name);
    if (!s) return;
    // Worked out anew each frame so that the clip follows the running speed: a speed of 10 with a
    // factor of 0.1 plays at 1.0.
    speed_Run = Controller::speed * runAnimation.speedAnimation;
    s->speed = speed_Run;
    animationComponent->play(runAnimation.animation->name);
}

void AnimationManager::TurnLeft() { playThen(turnLeftAnimation, 0.95, &AnimationManager::Run); }

void AnimationManager::TurnRight() { playThen(turnRightAnimation, 0.95, &AnimationManager::Run); }

void AnimationManager::Roll() {
    engine::AnimationState* s = playSet(rollAnimation, true);
    // A roll is played to its full length, unlike the turns, which hand over just after 0.95.
    if (s && s->normalizedTime() >= 1.0) animationState = &AnimationManager::Run;
}

void AnimationManager::JumpStart() {
    // The first jump clip keeps whatever speed the player has for it.
    engine::AnimationState* s = playSet(jumpStartAnimation, false);
    if (!s) return;
    const double nt = s->normalizedTime();
    // At 0.92 with both flags set the jump goes on to the loop. With either one clear it waits
    // until the clip is past 0.95 and then goes to JumpEnd.
    if (nt > 0.9 && Controller::iJump && Controller::doubleJump)
        animationState = &AnimationManager::JumpLoop;
    else if (nt > 0.95)
        animationState = &AnimationManager::JumpEnd;
}

void AnimationManager::JumpStart2() {
    engine::AnimationState* s = playSet(jumpStartAnimation2, true);
    if (!s) return;
    const double nt = s->normalizedTime();
    // The second jump needs only iJump for the loop; doubleJump is not asked for here.
    if (nt > 0.9 && Controller::iJump)
        animationState = &AnimationManager::JumpLoop;
    else if (nt > 0.95)
        animationState = &AnimationManager::JumpEnd;
}

void AnimationManager::JumpLoop() { playThen(jumpLoopAnimation, 0.95, &AnimationManager::JumpEnd); }

void AnimationManager::JumpEnd() {
    engine::AnimationState* s = playSet(jumpEndAnimation, false);
    if (!s) return;
    // Landing cuts the clip short. Without a CharacterMover only the clip's own progress ends this
    // state.
    if (s->normalizedTime() > 0.9 || (cc && cc->isGrounded())) animationState = &AnimationManager::Run;
}

// There is no follow-up state, so the hero stays here until other code assigns another one.
void AnimationManager::Die() { playSet(dieAnimation, true); }

void AnimationManager::Die2() { playSet(die2Animation, true); }

void AnimationManager::FlyUp() { playThen(flyUpAnimation, 0.95, &AnimationManager::Fly); }

void AnimationManager::Fly() {
    engine::AnimationState* s = playSet(flyAnimation, false);
    if (!s) return;
    // The flying clip gets its speed after the play request.
    speedFly = flyAnimation.speedAnimation;
    s->speed = speedFly;
}

void AnimationManager::FlyLeft() { playThen(flyLeftAnimation, 0.95, &AnimationManager::Fly); }

void AnimationManager::FlyRight() { playThen(flyRightAnimation, 0.95, &AnimationManager::Fly); }

void AnimationManager::Select() { playThen(selectAnimation, 0.99, &AnimationManager::Idle); }

const char* AnimationManager::stateName(AnimationHandle h) {
    struct Entry {
        AnimationHandle handle;
        const char* name;
    };
    // Member pointers have no printable name, so they are looked up by comparison. A new state
    // must be added here or it is reported as "none", just like an empty handle.
    static const Entry kNames[] = {
        {&AnimationManager::Idle, "Idle"},         {&AnimationManager::Idle2, "Idle2"},
        {&AnimationManager::Run, "Run"},           {&AnimationManager::TurnLeft, "TurnLeft"},
        {&AnimationManager::TurnRight, "TurnRight"}, {&AnimationManager::Roll, "Roll"},
        {&AnimationManager::JumpStart, "JumpStart"}, {&AnimationManager::JumpStart2, "JumpStart2"},
        {&AnimationManager::JumpLoop, "JumpLoop"}, {&AnimationManager::JumpEnd, "JumpEnd"},
        {&AnimationManager::Die, "Die"},           {&AnimationManager::Die2, "Die2"},
        {&AnimationManager::FlyUp, "FlyUp"},       {&AnimationManager::Fly, "Fly"},
        {&AnimationManager::FlyLeft, "FlyLeft"},   {&AnimationManager::FlyRight, "FlyRight"},
        {&AnimationManager::Select, "Select"},
    };
    for (const Entry& e : kNames)
        if (e.handle == h) return e.name;
    return "none";
}

const char* AnimationManager::stateName() const { return stateName(animationState); }

void AnimationManager::describe(nlohmann::json& out) const {
    out["animationState"] = stateName();
    out["speed_Run"] = speed_Run;
    out["speedFly"] = speedFly;
}

} // namespace game
