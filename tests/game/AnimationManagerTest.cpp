// The animation state machine: its start states, the transition table and the pause rule.
// A small rig with one-second clips shows the timing; the real hero shows the chains.
#include "RunSceneFixture.h"
#include "engine/anim/AnimationPlayer.h"
#include "game/art/HeroClips.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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
            // As the hero's clips: loops loop, the landing plays once, the others hold their end.
            const bool loops = s == &manager->idleAnimation || s == &manager->runAnimation ||
                               s == &manager->jumpLoopAnimation || s == &manager->flyAnimation;
            clip->wrapMode = loops ? engine::WrapMode::Loop
                                   : (s == &manager->jumpEndAnimation ? engine::WrapMode::Once : engine::WrapMode::Clamp);
            player->addClip(clip);
            s->animation = clip;
        }
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) eng.runFrame(dt);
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
    bool iJump, doubleJump;
    double threshold; // the state hands over once its clip's nt is past this
    const char* next;
};

TEST_F(AnimationTable, StatesHandOverWhenTheirClipIsNearlyDone) {
    build(false);
    frames(1);
    using M = AnimationManager;
    const Chain chains[] = {
        {&M::Idle2, "Idle2", false, false, 0.95, "Idle"},
        {&M::TurnLeft, "TurnLeft", false, false, 0.95, "Run"},
        {&M::TurnRight, "TurnRight", false, false, 0.95, "Run"},
        {&M::JumpLoop, "JumpLoop", false, false, 0.95, "JumpEnd"},
        {&M::JumpEnd, "JumpEnd", false, false, 0.9, "Run"},
        {&M::FlyUp, "FlyUp", false, false, 0.95, "Fly"},
        {&M::FlyLeft, "FlyLeft", false, false, 0.95, "Fly"},
        {&M::FlyRight, "FlyRight", false, false, 0.95, "Fly"},
        {&M::Select, "Select", false, false, 0.99, "Idle"},
        // The jump clips go on to the loop only when the jump is closed (and, for the first
        // clip, the boots are on); otherwise to the landing, later.
        {&M::JumpStart, "JumpStart", false, false, 0.95, "JumpEnd"},
        {&M::JumpStart, "JumpStart", true, false, 0.95, "JumpEnd"},
        {&M::JumpStart, "JumpStart", false, true, 0.95, "JumpEnd"},
        {&M::JumpStart, "JumpStart", true, true, 0.9, "JumpLoop"},
        {&M::JumpStart2, "JumpStart2", false, false, 0.95, "JumpEnd"},
        {&M::JumpStart2, "JumpStart2", false, true, 0.95, "JumpEnd"},
        {&M::JumpStart2, "JumpStart2", true, false, 0.9, "JumpLoop"},
    };
    for (const Chain& c : chains) {
        // Start from another clip, so that each state begins its own clip at time 0.
        manager->animationState = &M::Die;
        frames(1);
        Controller::iJump = c.iJump;
        Controller::doubleJump = c.doubleJump;
        manager->animationState = c.from;
        // After n frames the state has last read nt = (n - 1) / 60 of its one-second clip: a
        // frame below the threshold, then a frame above it.
        const int lastBelow = static_cast<int>(std::lround(c.threshold * 60.0));
        frames(lastBelow);
        EXPECT_EQ(state(), c.fromName) << c.fromName << " iJump " << c.iJump << " boots " << c.doubleJump;
        frames(2);
        EXPECT_EQ(state(), c.next) << c.fromName << " iJump " << c.iJump << " boots " << c.doubleJump;
    }
}

TEST_F(AnimationTable, TheRollHandsOverExactlyAtTheEndOfItsClip) {
    build(false);
    frames(1);
    manager->animationState = &AnimationManager::Roll;
    // Quarter-second frames add up exactly: the fifth run of Roll reads nt = 1.
    frames(4, 0.25);
    EXPECT_DOUBLE_EQ(stateOf(manager->rollAnimation)->normalizedTime(), 1.0);
    EXPECT_EQ(state(), "Roll");
    frames(1, 0.25);
    EXPECT_EQ(state(), "Run");
}

TEST_F(AnimationTable, EachStateGivesItsClipItsOwnSpeedExceptTheJumpStartAndTheLanding) {
    build(false);
    frames(1);
    Controller::speed = 12.0f;
    struct Case {
        game::AnimationHandle state;
        game::AnimationSet* set;
        bool keepsPlayerSpeed;
    };
    using M = AnimationManager;
    AnimationManager& m = *manager;
    const Case cases[] = {
        {&M::Idle, &m.idleAnimation, false},           {&M::Idle2, &m.idleAnimation2, false},
        {&M::Select, &m.selectAnimation, false},       {&M::TurnLeft, &m.turnLeftAnimation, false},
        {&M::TurnRight, &m.turnRightAnimation, false}, {&M::Roll, &m.rollAnimation, false},
        {&M::JumpStart, &m.jumpStartAnimation, true},  {&M::JumpStart2, &m.jumpStartAnimation2, false},
        {&M::JumpLoop, &m.jumpLoopAnimation, false},   {&M::JumpEnd, &m.jumpEndAnimation, true},
        {&M::Die, &m.dieAnimation, false},             {&M::Die2, &m.die2Animation, false},
        {&M::FlyUp, &m.flyUpAnimation, false},         {&M::Fly, &m.flyAnimation, false},
        {&M::FlyLeft, &m.flyLeftAnimation, false},     {&M::FlyRight, &m.flyRightAnimation, false},
    };
    float own = 0.3f;
    for (const Case& c : cases) {
        own += 0.05f;
        c.set->speedAnimation = own;
        engine::AnimationState* st = player->state(c.set->animation->name);
        st->speed = 2.5;
        manager->animationState = c.state;
        frames(1);
        EXPECT_FLOAT_EQ(static_cast<float>(st->speed), c.keepsPlayerSpeed ? 2.5f : own) << manager->stateName(c.state);
    }
    EXPECT_FLOAT_EQ(manager->speedFly, m.flyAnimation.speedAnimation);
    // The run clip: the hero's speed times its own factor.
    m.runAnimation.speedAnimation = 0.1f;
    manager->animationState = &M::Run;
    frames(1);
    EXPECT_FLOAT_EQ(static_cast<float>(stateOf(m.runAnimation)->speed), 1.2f);
    EXPECT_FLOAT_EQ(manager->speed_Run, 1.2f);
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

// The same chains with the hero's own clips, lengths, speeds and wrap modes.
TEST(AnimationHeroClips, EveryChainHandsOverWithinItsClip) {
    engine::Log::setStderr(false);
    runtest::resetSharedRunState();
    engine::Engine eng;
    engine::GameObject* o = eng.createObject("Character");
    auto* player = o->addComponent<engine::AnimationPlayer>();
    for (const engine::AnimationClipPtr& c : game::heroClips()) player->addClip(c);
    auto* m = o->addComponent<AnimationManager>();
    auto set = [](const char* clip) { return game::AnimationSet{game::findHeroClip(clip), game::heroClipSpeed(clip)}; };
    namespace hc = game::heroClip;
    m->idleAnimation = set(hc::idle);
    m->idleAnimation2 = set(hc::idle2);
    m->selectAnimation = set(hc::select);
    m->runAnimation = set(hc::run);
    m->turnLeftAnimation = set(hc::turnLeft);
    m->turnRightAnimation = set(hc::turnRight);
    m->rollAnimation = set(hc::roll);
    m->jumpStartAnimation = set(hc::jumpStart);
    m->jumpStartAnimation2 = set(hc::jumpStart2);
    m->jumpLoopAnimation = set(hc::jumpLoop);
    m->jumpEndAnimation = set(hc::jumpEnd);
    m->flyAnimation = set(hc::fly);
    m->flyUpAnimation = set(hc::flyUp);
    m->flyLeftAnimation = set(hc::flyLeft);
    m->flyRightAnimation = set(hc::flyRight);
    m->die2Animation = set(hc::die2);
    m->dieAnimation = set(hc::die);
    Controller::speed = 10.0f;
    eng.runFrame(1.0 / 60.0);
    using M = AnimationManager;
    struct Case {
        game::AnimationHandle from;
        const game::AnimationSet* set;
        const char* next;
    };
    const Case cases[] = {
        {&M::Idle2, &m->idleAnimation2, "Idle"},       {&M::Select, &m->selectAnimation, "Idle"},
        {&M::TurnLeft, &m->turnLeftAnimation, "Run"},  {&M::TurnRight, &m->turnRightAnimation, "Run"},
        {&M::Roll, &m->rollAnimation, "Run"},          {&M::JumpStart, &m->jumpStartAnimation, "JumpEnd"},
        {&M::JumpStart2, &m->jumpStartAnimation2, "JumpEnd"}, {&M::JumpLoop, &m->jumpLoopAnimation, "JumpEnd"},
        {&M::JumpEnd, &m->jumpEndAnimation, "Run"},    {&M::FlyUp, &m->flyUpAnimation, "Fly"},
        {&M::FlyLeft, &m->flyLeftAnimation, "Fly"},    {&M::FlyRight, &m->flyRightAnimation, "Fly"},
    };
    // At 60 frames a second and at 24 and 20 (a slow machine): no hand-over may be skipped.
    for (const double dt : {1.0 / 60.0, 1.0 / 24.0, 1.0 / 20.0}) {
        for (const Case& c : cases) {
            // The landing plays once, so that it starts over through a long fall; at a low frame
            // rate its last tenth can fall between two frames. It needs no clip end to hand
            // over: on the ground it does so at once.
            if (c.from == &M::JumpEnd && dt > 1.0 / 30.0) continue;
            m->animationState = &M::Die;
            eng.runFrame(dt);
            m->animationState = c.from;
            // The jump clip keeps the player's speed (1 here); the others their own.
            const double speed = c.from == &M::JumpStart || c.from == &M::JumpEnd ? 1.0 : c.set->speedAnimation;
            const double lasts = c.set->animation->length / speed;
            int n = 0;
            while (m->stateName() == std::string(M::stateName(c.from)) && n < 600) {
                eng.runFrame(dt);
                ++n;
            }
            EXPECT_EQ(m->stateName(), std::string(c.next)) << M::stateName(c.from) << " at dt " << dt;
            EXPECT_LE(n * dt, lasts + 2.5 * dt) << M::stateName(c.from) << " at dt " << dt;
            EXPECT_GE(n * dt, 0.85 * lasts) << M::stateName(c.from) << " at dt " << dt;
        }
        // The death holds its last pose: asked for every frame, its clip never starts over.
        m->animationState = &M::Die;
        double last = -1.0;
        for (int i = 0; i < 3.0 / dt; ++i) {
            eng.runFrame(dt);
            const double nt = player->state(hc::die)->normalizedTime();
            EXPECT_GE(nt, last) << "dt " << dt;
            last = nt;
        }
        EXPECT_EQ(m->stateName(), std::string("Die"));
        EXPECT_GT(last, 1.0);
    }
    engine::Log::setStderr(true);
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

// While the hero is in the air without a jump the controller asks for the landing every frame:
// the landing clip must keep playing, starting over each time it has run through, instead of
// freezing on its last pose. Returns how often it started over before the hero touched ground.
class LandingClipScene : public runtest::RunScene {
protected:
    struct Fall {
        int airFrames = 0;
        int restarts = 0;
        int longestHold = 0; // most frames in a row with the same pose
    };
    // The local rotations of every joint the landing clip moves.
    std::vector<engine::Quat> landingPose() {
        std::vector<engine::Quat> pose;
        for (const engine::AnimationTrack& t : anim()->jumpEndAnimation.animation->tracks) {
            const engine::Transform* j = t.path.empty() ? &hero()->transform() : hero()->transform().find(t.path);
            if (j && !t.rotation.empty()) pose.push_back(j->localRotation());
        }
        return pose;
    }
    Fall watchFallUntilGrounded(double maxSeconds) {
        auto* player = hero()->gameObject().getComponent<engine::AnimationPlayer>();
        const engine::AnimationState* landing = player->state(anim()->jumpEndAnimation.animation->name);
        Fall f;
        double lastNt = landing->normalizedTime();
        std::vector<engine::Quat> lastPose = landingPose();
        EXPECT_FALSE(lastPose.empty());
        int hold = 0;
        for (int i = 0; i < maxSeconds * 60 && !mover()->isGrounded(); ++i) {
            frame();
            if (mover()->isGrounded()) break;
            ++f.airFrames;
            // Asked for the landing every frame: JumpEnd, or Run in a frame its clip passed 0.9.
            EXPECT_TRUE(state() == "JumpEnd" || state() == "Run") << state() << " in frame " << i << " of the fall";
            if (landing->normalizedTime() < lastNt) ++f.restarts;
            lastNt = landing->normalizedTime();
            const std::vector<engine::Quat> pose = landingPose();
            hold = pose == lastPose ? hold + 1 : 0;
            f.longestHold = std::max(f.longestHold, hold);
            lastPose = pose;
        }
        return f;
    }
};

TEST_F(LandingClipScene, TheLandingClipKeepsPlayingThroughTheFallAfterAFlight) {
    load(true);
    frames(10);
    Controller::iFly = true;
    frame();
    Controller::flyTime = 0.5f;
    ASSERT_TRUE(until([] { return !Controller::iFly; }, 6.0));
    const double clip = anim()->jumpEndAnimation.animation->length / anim()->jumpEndAnimation.speedAnimation;
    const Fall f = watchFallUntilGrounded(4.0);
    // From the ceiling the fall lasts about a second: more than twice the landing clip.
    ASSERT_GT(f.airFrames / 60.0, 2.0 * clip);
    EXPECT_GE(f.restarts, 2);
    EXPECT_LE(f.longestHold, 1);
    frames(2);
    EXPECT_EQ(state(), "Run");
}

TEST_F(LandingClipScene, TheLandingClipKeepsPlayingThroughAFirstBootsJump) {
    load(true);
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    Controller::doubleJump = true;
    swipeUp();
    ASSERT_FALSE(Controller::iJump);
    const Fall f = watchFallUntilGrounded(2.0);
    // About 0.66 s in the air for a landing clip of 0.4 s.
    EXPECT_GE(f.restarts, 1);
    EXPECT_LE(f.longestHold, 1);
    EXPECT_GT(f.airFrames, 30);
}

TEST_F(LandingClipScene, ABootsDoubleJumpPlaysThroughTheLoopToTheLanding) {
    load(true);
    ASSERT_TRUE(until([&] { return mover()->isGrounded(); }, 2.0));
    frames(2);
    Controller::doubleJump = true;
    swipeUp();
    frames(10);
    ASSERT_FALSE(mover()->isGrounded());
    swipeUp();
    ASSERT_TRUE(Controller::iJump);
    // The second jump's clip, then the loop (the jump is closed and the boots are on), then
    // the landing, and running again on the ground.
    std::vector<std::string> seen{state()};
    for (int i = 0; i < 120 && !(mover()->isGrounded() && state() == "Run"); ++i) {
        frame();
        if (state() != seen.back()) seen.push_back(state());
    }
    const std::vector<std::string> expected{"JumpStart", "JumpLoop", "JumpEnd", "Run"};
    EXPECT_EQ(seen, expected);
}

} // namespace
