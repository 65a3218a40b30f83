// Clip playback: interpolation, normalised time, replay without rewinding, wrap modes, speed,
// disabled pose, default clip, track binding.
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

constexpr double kFrame = 0.125; // exact in binary, so times add up without rounding

// A clip moving `path` along x from 0 to `distance` over `length` seconds.
std::shared_ptr<AnimationClip> slide(const std::string& name, double length, WrapMode mode, double distance = 1.0,
                                     const std::string& path = "Joint") {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = mode;
    c->track(path).position = {{0.0, Vec3(0, 0, 0)}, {length, Vec3(distance, 0, 0)}};
    return c;
}

class AnimationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        root = engine.createObject("Rig");
        joint = engine.createObject("Joint", root);
        player = root->addComponent<AnimationPlayer>();
    }
    void TearDown() override { Log::setStderr(true); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    double jointX() const { return joint->transform().localPosition().x; }

    Engine engine;
    GameObject* root = nullptr;
    GameObject* joint = nullptr;
    AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, PositionIsInterpolatedLinearlyBetweenKeys) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "hop";
    c->length = 1.0;
    c->track("Joint").position = {{0.0, Vec3(0, 0, 0)}, {0.5, Vec3(2, 4, 0)}, {1.0, Vec3(2, 0, 0)}};
    player->addClip(c);
    player->play("hop");
    // (time, expected position) along the three keys.
    const struct {
        int frames;
        Vec3 expected;
    } cases[] = {{1, {0.5, 1.0, 0}}, {1, {1.0, 2.0, 0}}, {2, {2.0, 4.0, 0}}, {2, {2.0, 2.0, 0}}, {2, {2.0, 0.0, 0}}};
    for (const auto& k : cases) {
        frames(k.frames);
        const Vec3 p = joint->transform().localPosition();
        EXPECT_NEAR(p.x, k.expected.x, 1e-9);
        EXPECT_NEAR(p.y, k.expected.y, 1e-9);
        EXPECT_NEAR(p.z, k.expected.z, 1e-9);
    }
}

TEST_F(AnimationPlayerTest, RotationIsSlerpedAndScaleInterpolated) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "turn";
    c->length = 1.0;
    c->track("Joint").rotation = {{0.0, quatFromEuler(Vec3(0, 0, 0))}, {1.0, quatFromEuler(Vec3(0, 120, 0))}};
    c->track("Joint").scale = {{0.0, Vec3(1.0)}, {1.0, Vec3(3.0)}};
    player->addClip(c);
    player->play("turn");
    frames(2); // a quarter of the clip
    // Slerp turns at a constant rate: a quarter of 120 degrees.
    const Vec3 f = joint->transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 30.0, 1e-6);
    EXPECT_NEAR(glm::length(f), 1.0, 1e-9);
    EXPECT_NEAR(joint->transform().localScale().y, 1.5, 1e-9);
}

TEST_F(AnimationPlayerTest, NormalisedTimeIsTimePlayedOverLengthTimesSpeed) {
    const struct {
        double length;
        double speed;
        int frames;
    } cases[] = {{0.5, 1.0, 2}, {0.5, 1.0, 12}, {2.0, 0.5, 8}, {0.25, 3.0, 5}};
    for (const auto& k : cases) {
        auto c = slide("loop", k.length, WrapMode::Loop);
        player->addClip(c);
        AnimationState* s = player->state("loop");
        ASSERT_NE(s, nullptr);
        player->stop();
        s->speed = k.speed;
        player->play("loop");
        frames(k.frames);
        const double played = k.frames * kFrame * k.speed;
        EXPECT_NEAR(s->normalizedTime(), played / k.length, 1e-9) << "length " << k.length;
        // The pose wraps round inside the clip.
        EXPECT_NEAR(jointX(), std::fmod(played, k.length) / k.length, 1e-9) << "length " << k.length;
    }
}

TEST_F(AnimationPlayerTest, PlayingTheCurrentClipAgainDoesNotRewind) {
    player->addClip(slide("a", 1.0, WrapMode::Loop));
    player->addClip(slide("b", 1.0, WrapMode::Loop, -1.0));
    AnimationState* a = player->state("a");
    player->play("a");
    frames(3);
    const double before = a->time;
    EXPECT_GT(before, 0.0);
    // Asked every frame, as a state machine does: it just goes on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(player->play("a"));
        frames(1);
    }
    EXPECT_NEAR(a->time, before + 3 * kFrame, 1e-9);

    // Another clip stops it; played again later it starts over.
    player->play("b");
    EXPECT_FALSE(player->isPlaying("a"));
    EXPECT_TRUE(player->isPlaying("b"));
    frames(1);
    EXPECT_LT(jointX(), 0.0);
    player->play("a");
    frames(1);
    EXPECT_NEAR(a->time, kFrame, 1e-9);
    EXPECT_NEAR(jointX(), kFrame, 1e-9);
}

TEST_F(AnimationPlayerTest, WrapModesAtAndPastTheEnd) {
    const struct {
        WrapMode mode;
        bool playingAfter;
        double ntAfter;
        double xAfter;
    } cases[] = {
        // Once: stops at the end, nt exactly 1, last pose.
        {WrapMode::Once, false, 1.0, 1.0},
        // Loop: nt past 1, pose wrapped.
        {WrapMode::Loop, true, 1.5, 0.5},
        // Clamp: keeps playing with nt past 1, last pose.
        {WrapMode::Clamp, true, 1.5, 1.0},
    };
    for (const auto& k : cases) {
        player->stop();
        player->addClip(slide("clip", 1.0, k.mode));
        player->play("clip");
        frames(12); // 1.5 s of a 1 s clip
        const AnimationState* s = player->state("clip");
        EXPECT_EQ(s->playing, k.playingAfter) << int(k.mode);
        EXPECT_EQ(player->isPlaying("clip"), k.playingAfter) << int(k.mode);
        EXPECT_NEAR(s->normalizedTime(), k.ntAfter, 1e-9) << int(k.mode);
        EXPECT_NEAR(jointX(), k.xAfter, 1e-9) << int(k.mode);
    }
}

TEST_F(AnimationPlayerTest, AFinishedOnceClipStartsOverWhenPlayedAgain) {
    player->addClip(slide("jump", 0.5, WrapMode::Once));
    AnimationState* s = player->state("jump");
    player->play("jump");
    frames(4); // 0.5 s: exactly at its end
    EXPECT_FALSE(s->playing);
    EXPECT_DOUBLE_EQ(s->normalizedTime(), 1.0);
    EXPECT_NEAR(jointX(), 1.0, 1e-9);
    // Left alone it holds its last pose and stays the current clip.
    frames(3);
    EXPECT_NEAR(jointX(), 1.0, 1e-9);
    ASSERT_NE(player->current(), nullptr);
    EXPECT_EQ(player->current()->name(), "jump");
    // Asked for again, it plays from its beginning.
    player->play("jump");
    EXPECT_TRUE(s->playing);
    EXPECT_DOUBLE_EQ(s->normalizedTime(), 0.0);
    frames(1);
    EXPECT_NEAR(s->normalizedTime(), kFrame / 0.5, 1e-9);
    EXPECT_NEAR(jointX(), kFrame / 0.5, 1e-9);
    // Asked for every frame, it runs through again and again.
    int restarts = 0;
    double last = s->normalizedTime();
    for (int i = 0; i < 12; ++i) {
        player->play("jump");
        frames(1);
        if (s->normalizedTime() < last) ++restarts;
        last = s->normalizedTime();
    }
    EXPECT_EQ(restarts, 3);

    // A frame that steps past the end leaves it exactly at its end, not beyond.
    player->addClip(slide("hop", 0.3, WrapMode::Once));
    player->play("hop");
    frames(3); // 0.375 s of a 0.3 s clip
    EXPECT_FALSE(player->state("hop")->playing);
    EXPECT_DOUBLE_EQ(player->state("hop")->normalizedTime(), 1.0);
    EXPECT_NEAR(jointX(), 1.0, 1e-9);
    player->play("jump");
    frames(1);

    // rewind() of a clip at its end also starts it over.
    frames(4);
    ASSERT_FALSE(s->playing);
    player->rewind("jump");
    frames(1);
    EXPECT_TRUE(s->playing);
    EXPECT_NEAR(s->normalizedTime(), kFrame / 0.5, 1e-9);
}

TEST_F(AnimationPlayerTest, AClampClipAskedForEveryFrameHoldsItsEnd) {
    player->addClip(slide("die", 0.5, WrapMode::Clamp));
    AnimationState* s = player->state("die");
    for (int i = 0; i < 8; ++i) {
        player->play("die");
        frames(1);
    }
    // Played every frame past its end: still playing, held at the last pose, never restarted.
    EXPECT_TRUE(s->playing);
    EXPECT_DOUBLE_EQ(s->normalizedTime(), 2.0);
    EXPECT_NEAR(jointX(), 1.0, 1e-9);
}

TEST_F(AnimationPlayerTest, DisabledPlayerHoldsThePose) {
    player->addClip(slide("clip", 1.0, WrapMode::Loop));
    AnimationState* s = player->state("clip");
    player->play("clip");
    frames(2);
    const double heldTime = s->time;
    const double heldX = jointX();

    player->setEnabled(false);
    // Something else moving the joint meanwhile is not overwritten either.
    joint->transform().setLocalPosition(Vec3(heldX, 7, 0));
    frames(3);
    EXPECT_EQ(s->time, heldTime);
    EXPECT_EQ(joint->transform().localPosition().y, 7.0);

    player->setEnabled(true);
    frames(1);
    EXPECT_NEAR(s->time, heldTime + kFrame, 1e-9);
    EXPECT_NEAR(jointX(), heldX + kFrame, 1e-9);
    EXPECT_EQ(joint->transform().localPosition().y, 0.0);

    // A hidden rig holds as well.
    root->setActive(false);
    frames(2);
    EXPECT_NEAR(s->time, heldTime + kFrame, 1e-9);
}

TEST(AnimationPlayerDefaultClip, DefaultClipStartsOnStartWhenAsked) {
    const struct {
        bool playOnStart;
        std::string defaultClip;
        bool expectPlaying;
    } cases[] = {{true, "idle", true}, {false, "idle", false}, {true, "", false}};
    for (const auto& k : cases) {
        Engine engine;
        GameObject* rig = engine.createObject("Rig");
        GameObject* joint = engine.createObject("Joint", rig);
        auto* p = rig->addComponent<AnimationPlayer>();
        p->addClip(slide("idle", 1.0, WrapMode::Loop));
        p->playOnStart = k.playOnStart;
        p->defaultClip = k.defaultClip;
        engine.runFrame(kFrame);
        EXPECT_EQ(p->isPlaying("idle"), k.expectPlaying) << k.playOnStart << " '" << k.defaultClip << "'";
        // Started in the first frame and sampled in it.
        EXPECT_NEAR(joint->transform().localPosition().x, k.expectPlaying ? kFrame : 0.0, 1e-9);
    }
}

TEST_F(AnimationPlayerTest, DefaultClipDoesNotOverrideAClipPlayedBeforeStart) {
    player->addClip(slide("idle", 1.0, WrapMode::Loop));
    player->addClip(slide("wave", 1.0, WrapMode::Loop));
    player->defaultClip = "idle";
    player->play("wave");
    frames(1);
    EXPECT_TRUE(player->isPlaying("wave"));
    EXPECT_FALSE(player->isPlaying("idle"));
}

TEST_F(AnimationPlayerTest, SpeedScalesProgressAndCanChangeWhilePlaying) {
    player->addClip(slide("run", 4.0, WrapMode::Loop, 4.0));
    AnimationState* s = player->state("run");
    s->speed = 2.0;
    player->play("run");
    frames(4);
    EXPECT_NEAR(s->time, 4 * kFrame * 2.0, 1e-9);
    s->speed = 0.5;
    frames(4);
    EXPECT_NEAR(s->time, 4 * kFrame * 2.5, 1e-9);
    EXPECT_NEAR(jointX(), s->time, 1e-9);
}

TEST_F(AnimationPlayerTest, UnknownClipIsRefusedWithOneWarning) {
    LogCapture log;
    EXPECT_FALSE(player->play("nope"));
    EXPECT_FALSE(player->play("nope"));
    EXPECT_EQ(log.count("nope"), 1);
    EXPECT_EQ(player->state("nope"), nullptr);
}

TEST_F(AnimationPlayerTest, TracksReachNestedPathsAndTheRootAndSkipMissingOnes) {
    GameObject* hand = engine.createObject("Hand", joint);
    auto c = std::make_shared<AnimationClip>();
    c->name = "wave";
    c->length = 1.0;
    c->track("Joint/Hand").position = {{0.0, Vec3(0)}, {1.0, Vec3(0, 2, 0)}};
    c->track("").position = {{0.0, Vec3(0)}, {1.0, Vec3(0, 0, 4)}};
    c->track("Joint/Missing").position = {{0.0, Vec3(0)}, {1.0, Vec3(9)}};
    player->addClip(c);
    LogCapture log;
    player->play("wave");
    frames(4);
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0, 1e-9);
    EXPECT_NEAR(root->transform().localPosition().z, 2.0, 1e-9);
    EXPECT_EQ(log.count("Joint/Missing"), 1);
}

TEST_F(AnimationPlayerTest, RemovedJointIsLookedUpAgain) {
    player->addClip(slide("clip", 1.0, WrapMode::Loop));
    player->play("clip");
    frames(1);
    engine.destroy(joint);
    frames(1); // removed at the end of this frame
    // A new joint of the same name takes its place and is driven.
    GameObject* replacement = engine.createObject("Joint", root);
    frames(1);
    EXPECT_NEAR(replacement->transform().localPosition().x, 3 * kFrame, 1e-9);
}

TEST(AnimationSystemTest, OnePerEngineAndPlayersLeaveWithTheirObjects) {
    Engine engine;
    GameObject* a = engine.createObject("A");
    GameObject* b = engine.createObject("B");
    a->addComponent<AnimationPlayer>();
    b->addComponent<AnimationPlayer>();
    AnimationSystem* sys = engine.findSystem<AnimationSystem>();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(&engine.system<AnimationSystem>(), sys);
    EXPECT_EQ(sys->playerCount(), 2u);
    engine.destroy(a);
    engine.runFrame(kFrame);
    EXPECT_EQ(sys->playerCount(), 1u);
}

} // namespace
