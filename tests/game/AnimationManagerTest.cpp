// The animation state machine: its start states, the transition table and the pause rule.
// A small rig with one-second clips shows the timing; the real hero shows the chains.
#include "RunSceneFixture.h"
#include "engine/anim/AnimationPlayer.h"

#include <memory>

namespace {

using game::AnimationManager;
using game::Controller;

// An object with a player and a manager whose seventeen clips each last one second.
class AnimationTable : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        runtest::resetSharedRunState();
    }
    void TearDown() override { engine::Log::setStderr(true); }

    void build(bool isMenu) {
        engine::GameObject* o = eng.createObject("Character");
        player = o->addComponent<engine::AnimationPlayer>();
        manager = o->addComponent<AnimationManager>();
        manager->isMenu = isMenu;
        game::AnimationSet* sets[] = {
            &manager->idleAnimation,     &manager->idleAnimation2,     &manager->selectAnimation,
            &manager->runAnimation,      &manager->turnLeftAnimation,  &manager->turnRightAnimation,
            &manager->rollAnimation,     &manager->jumpStartAnimation, &manager->jumpStartAnimation2,
            &manager->jumpLoopAnimation, &manager->jumpEndAnimation,   &manager->flyAnimation,
            &manager->flyUpAnimation,    &manager->flyLeftAnimation,   &manager->flyRightAnimation,
            &manager->die2Animation,     &manager->dieAnimation};
        int n = 0;
        for (game::AnimationSet* s : sets) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = "clip" + std::to_string(n++);
            clip->length = 1.0;
            clip->wrapMode = engine::WrapMode::Once;
            player->addClip(clip);
            s->animation = clip;
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.runFrame(1.0 / 60.0);
    }
    std::string state() const { return manager->stateName(); }
    const engine::AnimationState* stateOf(const game::AnimationSet& s) { return player->state(s.animation->name); }

    engine::Engine eng;
    engine::AnimationPlayer* player = nullptr;
    AnimationManager* manager = nullptr;
};

TEST_F(AnimationTable, TheHeroStartsRunningAndTheMenuCharacterIdles) {
    build(false);
    Controller::speed = 10.0f;
    manager->runAnimation.speedAnimation = 0.15f;
    frames(2);
    EXPECT_EQ(state(), "Run");
    EXPECT_TRUE(player->isPlaying(manager->runAnimation.animation->name));
    // The run clip speeds up with the hero.
    EXPECT_FLOAT_EQ(manager->speed_Run, 1.5f);
    EXPECT_DOUBLE_EQ(stateOf(manager->runAnimation)->speed, 1.5f);
}

TEST_F(AnimationTable, TheMenuCharacterGoesFromIdle2ToIdleAndBackAfterSelect) {
    build(true);
    frames(2);
    EXPECT_EQ(state(), "Idle2");
    frames(60);
    EXPECT_EQ(state(), "Idle");
    manager->animationState = &AnimationManager::Select;
    frames(55);
    EXPECT_EQ(state(), "Select");
    frames(10);
    EXPECT_EQ(state(), "Idle");
}

struct Chain {
    game::AnimationHandle from;
    const char* fromName;
    const char* next;
    int staysFor; // frames during which the state holds
};

TEST_F(AnimationTable, StatesHandOverWhenTheirClipIsNearlyDone) {
    build(false);
    frames(1);
    const Chain chains[] = {
        {&AnimationManager::TurnLeft, "TurnLeft", "Run", 55},
        {&AnimationManager::TurnRight, "TurnRight", "Run", 55},
        {&AnimationManager::Roll, "Roll", "Run", 58},
        {&AnimationManager::JumpLoop, "JumpLoop", "JumpEnd", 55},
        {&AnimationManager::FlyUp, "FlyUp", "Fly", 55},
        {&AnimationManager::FlyLeft, "FlyLeft", "Fly", 55},
        {&AnimationManager::FlyRight, "FlyRight", "Fly", 55},
        {&AnimationManager::JumpStart, "JumpStart", "JumpEnd", 55},
        {&AnimationManager::JumpStart2, "JumpStart2", "JumpEnd", 55},
    };
    for (const Chain& c : chains) {
        manager->animationState = c.from;
        frames(c.staysFor);
        EXPECT_EQ(state(), c.fromName);
        frames(66 - c.staysFor);
        // JumpEnd goes on to Run by itself (its clip is nearly done or the mover is absent).
        const std::string s = state();
        EXPECT_TRUE(s == c.next || (std::string(c.next) == "JumpEnd" && s == "Run")) << c.fromName << " -> " << s;
    }
}

TEST_F(AnimationTable, TheRollHandsOverExactlyAtTheEndOfItsClip) {
    build(false);
    frames(1);
    manager->animationState = &AnimationManager::Roll;
    // The clip's time reaches its length exactly and holds there; the state read before that
    // last step was still below 1.
    int n = 0;
    while (stateOf(manager->rollAnimation)->normalizedTime() < 1.0 && n < 70) {
        frames(1);
        ++n;
    }
    EXPECT_DOUBLE_EQ(stateOf(manager->rollAnimation)->normalizedTime(), 1.0);
    EXPECT_EQ(state(), "Roll");
    frames(1);
    EXPECT_EQ(state(), "Run");
}

TEST_F(AnimationTable, JumpsChainToTheLoopWhenTheBootsJumpIsClosed) {
    build(false);
    frames(1);
    Controller::iJump = true;
    Controller::doubleJump = true;
    manager->animationState = &AnimationManager::JumpStart;
    frames(57);
    EXPECT_EQ(state(), "JumpLoop");
    Controller::doubleJump = false;
    manager->animationState = &AnimationManager::JumpStart2;
    frames(57);
    EXPECT_EQ(state(), "JumpLoop");
}

TEST_F(AnimationTable, RunIsInertWhileFlying) {
    build(false);
    Controller::speed = 10.0f;
    frames(2);
    manager->animationState = &AnimationManager::Fly;
    frames(2);
    Controller::iFly = true;
    Controller::speed = 20.0f;
    manager->animationState = &AnimationManager::Run;
    frames(5);
    EXPECT_TRUE(player->isPlaying(manager->flyAnimation.animation->name));
    EXPECT_FLOAT_EQ(manager->speed_Run, 10.0f);
    Controller::iFly = false;
    frames(1);
    EXPECT_TRUE(player->isPlaying(manager->runAnimation.animation->name));
    EXPECT_FLOAT_EQ(manager->speed_Run, 20.0f);
}

TEST_F(AnimationTable, ReenteringATurnDoesNotRestartItsClip) {
    build(false);
    frames(1);
    manager->animationState = &AnimationManager::TurnLeft;
    frames(30);
    const double t = stateOf(manager->turnLeftAnimation)->time;
    manager->animationState = &AnimationManager::TurnLeft;
    frames(1);
    EXPECT_GT(stateOf(manager->turnLeftAnimation)->time, t);
}

TEST_F(AnimationTable, PausedTheStateRunsButThePoseHolds) {
    build(false);
    frames(1);
    manager->animationState = &AnimationManager::TurnLeft;
    frames(10);
    game::GameControll::pause = true;
    frames(1);
    const double t = stateOf(manager->turnLeftAnimation)->time;
    frames(120);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(state(), "TurnLeft");
    EXPECT_DOUBLE_EQ(stateOf(manager->turnLeftAnimation)->time, t);
    game::GameControll::pause = false;
    frames(60);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(state(), "Run");
}

// ---- On the real hero.

class AnimationManagerScene : public runtest::RunScene {};

TEST_F(AnimationManagerScene, JumpEndHandsOverToRunAtOnceOnTheGround) {
    load(true);
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    anim()->animationState = &AnimationManager::JumpEnd;
    frame();
    EXPECT_EQ(state(), "Run");
}

TEST_F(AnimationManagerScene, TheHerosClipsAllExistAndAJumpPlaysThroughToRun) {
    load(true);
    frames(30);
    const game::AnimationSet* sets[] = {
        &anim()->idleAnimation,     &anim()->idleAnimation2,     &anim()->selectAnimation,
        &anim()->runAnimation,      &anim()->turnLeftAnimation,  &anim()->turnRightAnimation,
        &anim()->rollAnimation,     &anim()->jumpStartAnimation, &anim()->jumpStartAnimation2,
        &anim()->jumpLoopAnimation, &anim()->jumpEndAnimation,   &anim()->flyAnimation,
        &anim()->flyUpAnimation,    &anim()->flyLeftAnimation,   &anim()->flyRightAnimation,
        &anim()->die2Animation,     &anim()->dieAnimation};
    auto* player = hero()->gameObject().getComponent<engine::AnimationPlayer>();
    for (const game::AnimationSet* s : sets) {
        ASSERT_NE(s->animation, nullptr);
        EXPECT_NE(player->state(s->animation->name), nullptr) << s->animation->name;
    }
    swipeUp();
    ASSERT_TRUE(until([&] { return state() == "Run"; }, 2.0));
    EXPECT_TRUE(mover()->isGrounded());
}

} // namespace
